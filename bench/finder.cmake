# bench_finder: time from a simulated device appearing to its announcement by
# the HID or serial monitor, next to the waits its probe sequence imposes.
# Uses the test support (simulator launcher); built when the tests are.
if(TARGET tolvane_testsupport)
  add_executable(bench_finder ${CMAKE_CURRENT_LIST_DIR}/bench_finder.cpp)
  set_target_properties(bench_finder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(bench_finder PRIVATE tolvane_device tolvane_testsupport)
  target_compile_definitions(bench_finder PRIVATE
    TOLVANE_BENCH_FAKEHID_DIR="${TOLVANE_FAKEHID_DIR}"
    TOLVANE_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(bench_finder fakehid)
endif()
