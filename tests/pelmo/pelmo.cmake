# Pelmo library tests. All of them also run in the sanitizer build; the
# thread test runs once more under ThreadSanitizer.
tolvane_add_test(test_pelmo_pool SOURCES test_pelmo_pool.cpp pelmo_testing.h LIBS pelmo LABELS sanitize)
tolvane_add_test(test_pelmo_codecs SOURCES test_pelmo_codecs.cpp pelmo_testing.h LIBS pelmo LABELS sanitize)
tolvane_add_test(test_pelmo_utils SOURCES test_pelmo_utils.cpp pelmo_testing.h LIBS pelmo LABELS sanitize)
tolvane_add_test(test_pelmo_library SOURCES test_pelmo_library.cpp pelmo_header_c.c pelmo_testing.h
                 LIBS pelmo ${CMAKE_DL_LIBS} LABELS sanitize)
tolvane_add_test(test_pelmo_threads SOURCES test_pelmo_threads.cpp pelmo_testing.h
                 LIBS pelmo Threads::Threads LABELS sanitize)
tolvane_add_test(test_pelmo_threads_tsan SOURCES test_pelmo_threads.cpp pelmo_testing.h
                 LIBS pelmo Threads::Threads LABELS tsan)
# The Base64 decoder built into the device library, beside the loaded library.
if(TARGET tolvane_device)
  tolvane_add_test(test_pelmo_builtin SOURCES test_pelmo_builtin.cpp pelmo_testing.h
                   LIBS tolvane_device ${CMAKE_DL_LIBS} LABELS sanitize)
  add_dependencies(test_pelmo_builtin pelmo)
endif()
# zlib's allocation adapters are internal: built in from the sources.
tolvane_add_test(test_pelmo_zlib_alloc SOURCES test_pelmo_zlib_alloc.cpp
                 ${CMAKE_SOURCE_DIR}/pelmo/mpool.c ${CMAKE_SOURCE_DIR}/pelmo/mstack.c
                 ${CMAKE_SOURCE_DIR}/pelmo/zlib_adapter.c LIBS ZLIB::ZLIB LABELS sanitize)
