# Tolvane carries Pelmo's Base64 decoder built in (it reads the model name of
# firmware images). One source, two targets: the file is compiled into the
# device library with hidden visibility, so its symbols never clash with, or
# interpose on, the exports of libpelmo.so when both are loaded.
if(TARGET tolvane_device)
  set(_pelmo_base64 ${CMAKE_SOURCE_DIR}/pelmo/base64.c)
  target_sources(tolvane_device PRIVATE ${_pelmo_base64})
  set_source_files_properties(${_pelmo_base64} PROPERTIES COMPILE_OPTIONS "-fvisibility=hidden")
endif()
# The image packet decoder calls three of Pelmo's functions (the pool, the
# Quorl decoder and zlib's uncompress), bound by name from libpelmo.so when
# the program is loaded.
if(TARGET tolvane_device AND TARGET pelmo)
  target_link_libraries(tolvane_device PUBLIC pelmo)
endif()
