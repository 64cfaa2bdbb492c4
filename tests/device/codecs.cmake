# Codecs of the device link: checksums, the byte ring, the node list, the
# command and reply codecs and escaped text.
tolvane_add_test(device_checksum SOURCES test_checksum.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_ringbuffer SOURCES test_ringbuffer.cpp LIBS tolvane_device LABELS sanitize)
# The same program once more for the ThreadSanitizer build, for its
# producer and consumer threads.
tolvane_add_test(device_ringbuffer_tsan SOURCES test_ringbuffer.cpp LIBS tolvane_device LABELS tsan)
tolvane_add_test(device_yvlist SOURCES test_yvlist.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_command_codes SOURCES test_command_codes.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_escape SOURCES test_escape.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_stx_reply SOURCES test_stx_reply.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_answer_book SOURCES test_answer_book.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_image_info SOURCES test_image_info.cpp LIBS tolvane_device)
