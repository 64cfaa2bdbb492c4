# Image capture: the packet decoder (with Pelmo's decoders compiled in, so
# that the fuzzer sees their coverage) and the preview container reader.
set(_image_sources
  ${CMAKE_SOURCE_DIR}/device/checksum.cpp
  ${CMAKE_SOURCE_DIR}/device/image_packet.cpp
  ${CMAKE_SOURCE_DIR}/device/bmp_operation.cpp
  ${CMAKE_SOURCE_DIR}/pelmo/mpool.c ${CMAKE_SOURCE_DIR}/pelmo/mstack.c ${CMAKE_SOURCE_DIR}/pelmo/quorl.c
  ${CMAKE_SOURCE_DIR}/pelmo/zlib_adapter.c)
tolvane_add_fuzzer(fuzz_image_packet SOURCES fuzz_image_packet.cpp ${_image_sources}
  LIBS tolvane_core ZLIB::ZLIB CORPUS image_packet)
target_include_directories(fuzz_image_packet PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(fuzz_image_packet PRIVATE $<$<COMPILE_LANGUAGE:C>:-fno-strict-aliasing>)
tolvane_add_fuzzer(fuzz_preview_container SOURCES fuzz_preview_container.cpp
  ${CMAKE_SOURCE_DIR}/device/checksum.cpp ${CMAKE_SOURCE_DIR}/device/preview_container.cpp
  ${CMAKE_SOURCE_DIR}/device/bmp_operation.cpp LIBS tolvane_core CORPUS preview_container)
