# bench_setcode: a parameter edit to the setting-code picture shown, against
# a bare zint run with the same arguments; and the longest GUI-thread stall
# meanwhile. A three-edit run is a CTest smoke, so the benchmark keeps working.
add_executable(bench_setcode ${CMAKE_CURRENT_SOURCE_DIR}/bench_setcode.cpp)
set_target_properties(bench_setcode PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(bench_setcode PRIVATE tolvane_controls)
target_compile_definitions(bench_setcode PRIVATE TOLVANE_APP_FOLDER="${TOLVANE_APP_DIR}")
if(TOLVANE_TESTS)
  add_test(NAME bench_setcode_smoke COMMAND bench_setcode --runs 3)
  set_tests_properties(bench_setcode_smoke PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
endif()
