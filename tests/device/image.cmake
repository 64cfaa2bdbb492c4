# Images: the packet decoder and the BMP writer against packets built by the
# simulator's camera (Python's struct and zlib, Pelmo's Quorl encoder) and
# BMP files written by Python; the malformed-length table runs under the
# sanitizers.
tolvane_add_test(device_image_codec SOURCES test_image_codec.cpp imagetest.h LIBS tolvane_device ZLIB::ZLIB LABELS sanitize)
# Run mode 5 against the simulated text-command scanner's camera, over a
# pseudo-terminal and the fake hidapi library; zint and zbarimg are the
# oracles of the QR frames.
tolvane_add_test(device_image_capture SOURCES test_image_capture.cpp enginetest.h imagetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
# The simulator's camera encodes Quorl payloads with the build's encoder.
add_dependencies(device_image_codec quorl_encode)
add_dependencies(device_image_capture quorl_encode)
# Run mode 6 against the simulated STX/ETX scanner's camera (XMODEM-1K on a
# pseudo-terminal, the raw stream on HID, live frames in preview containers)
# and against lrzsz's sx as the sender.
tolvane_add_test(device_image_preview SOURCES test_image_preview.cpp enginetest.h imagetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
