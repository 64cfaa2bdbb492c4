# Pelmo's decoders, through the library's exports as Tolvane calls them.
foreach(_what quorl zlib base64)
  tolvane_add_fuzzer(fuzz_pelmo_${_what} SOURCES fuzz_pelmo_${_what}.cpp pelmo_fuzz.h
                     LIBS pelmo CORPUS pelmo_${_what})
endforeach()
