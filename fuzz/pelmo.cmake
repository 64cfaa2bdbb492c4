# Pelmo's decoders. The library sources are compiled into each target so that
# the fuzzer sees coverage inside them.
set(_pelmo_fuzz_sources
  ${CMAKE_SOURCE_DIR}/pelmo/mpool.c ${CMAKE_SOURCE_DIR}/pelmo/mstack.c ${CMAKE_SOURCE_DIR}/pelmo/quorl.c
  ${CMAKE_SOURCE_DIR}/pelmo/zlib_adapter.c ${CMAKE_SOURCE_DIR}/pelmo/base64.c
  ${CMAKE_CURRENT_SOURCE_DIR}/pelmo_fuzz.h)
foreach(_what quorl zlib base64)
  tolvane_add_fuzzer(fuzz_pelmo_${_what} SOURCES fuzz_pelmo_${_what}.cpp ${_pelmo_fuzz_sources}
                     LIBS ZLIB::ZLIB CORPUS pelmo_${_what})
  target_include_directories(fuzz_pelmo_${_what} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_pelmo_${_what} PRIVATE $<$<COMPILE_LANGUAGE:C>:-fno-strict-aliasing>)
endforeach()
