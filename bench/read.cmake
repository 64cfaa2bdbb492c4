# bench_read: the read windows on the shipped products of each protocol kind
# against the same requests on the engine alone. Needs the test support
# library (the simulator's launcher, the catalogue trees). A one-run smoke is
# a CTest test, so the benchmark keeps working.
if(TARGET tolvane_testsupport AND TARGET tolvane_pages)
  add_executable(bench_read ${CMAKE_CURRENT_SOURCE_DIR}/bench_read.cpp)
  set_target_properties(bench_read PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(bench_read PRIVATE tolvane_pages tolvane_testsupport)
  target_compile_definitions(bench_read PRIVATE TOLVANE_SOURCE="${CMAKE_SOURCE_DIR}")
  add_test(NAME bench_read_smoke COMMAND bench_read --runs 1)
  set_tests_properties(bench_read_smoke PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)
endif()
