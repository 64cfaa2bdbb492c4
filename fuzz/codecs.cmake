# The device link's reply parsers and escape decoder.
tolvane_add_fuzzer(fuzz_text_reply SOURCES fuzz_text_reply.cpp LIBS tolvane_device CORPUS text_reply)
tolvane_add_fuzzer(fuzz_stx_reply SOURCES fuzz_stx_reply.cpp LIBS tolvane_device CORPUS stx_reply)
tolvane_add_fuzzer(fuzz_binary_frame SOURCES fuzz_binary_frame.cpp LIBS tolvane_device CORPUS binary_frame)
tolvane_add_fuzzer(fuzz_escape SOURCES fuzz_escape.cpp LIBS tolvane_device CORPUS escape)
