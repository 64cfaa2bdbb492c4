# bench_engine: 300 parameters read through the protocol engine from the
# scanner simulator over a pty, against the same requests on a bare
# transport. Needs the test support library (the simulator's launcher).
if(TARGET tolvane_testsupport)
  add_executable(bench_engine ${CMAKE_CURRENT_SOURCE_DIR}/bench_engine.cpp)
  set_target_properties(bench_engine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(bench_engine PRIVATE tolvane_device tolvane_testsupport)
  target_compile_definitions(bench_engine PRIVATE TOLVANE_SOURCE="${CMAKE_SOURCE_DIR}")
endif()
