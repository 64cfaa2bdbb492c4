# Image capture: the packet decoder (with Pelmo's decoders behind it) and the
# preview container reader.
tolvane_add_fuzzer(fuzz_image_packet SOURCES fuzz_image_packet.cpp LIBS tolvane_device CORPUS image_packet)
tolvane_add_fuzzer(fuzz_preview_container SOURCES fuzz_preview_container.cpp
  LIBS tolvane_device CORPUS preview_container)
