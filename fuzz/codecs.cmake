# The device link's reply parsers and escape decoder. The codec sources are
# compiled into each target, so that libFuzzer sees their coverage.
set(_codecs
  ${CMAKE_SOURCE_DIR}/device/checksum.cpp
  ${CMAKE_SOURCE_DIR}/device/yvlist.cpp
  ${CMAKE_SOURCE_DIR}/device/command_codes.cpp
  ${CMAKE_SOURCE_DIR}/device/escape.cpp
  ${CMAKE_SOURCE_DIR}/device/reply_value.cpp
  ${CMAKE_SOURCE_DIR}/device/stx_reply.cpp)
tolvane_add_fuzzer(fuzz_text_reply SOURCES fuzz_text_reply.cpp ${_codecs} LIBS tolvane_core CORPUS text_reply)
tolvane_add_fuzzer(fuzz_stx_reply SOURCES fuzz_stx_reply.cpp ${_codecs} LIBS tolvane_core CORPUS stx_reply)
tolvane_add_fuzzer(fuzz_binary_frame SOURCES fuzz_binary_frame.cpp ${_codecs} LIBS tolvane_core CORPUS binary_frame)
tolvane_add_fuzzer(fuzz_escape SOURCES fuzz_escape.cpp ${_codecs} LIBS tolvane_core CORPUS escape)
