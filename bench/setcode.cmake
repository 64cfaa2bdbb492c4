# bench_setcode: an edit in an item row of the controls demo to the new
# setting-code picture, against a bare zint run with the same arguments; and
# the longest GUI-thread stall meanwhile. Needs the demo window (built with the
# tests). A three-edit run is a CTest smoke, so the benchmark keeps working.
if(TARGET controls_demo_window)
  add_executable(bench_setcode ${CMAKE_CURRENT_SOURCE_DIR}/bench_setcode.cpp)
  set_target_properties(bench_setcode PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(bench_setcode PRIVATE controls_demo_window tolvane_testsupport)
  target_compile_definitions(bench_setcode PRIVATE TOLVANE_APP_FOLDER="${TOLVANE_APP_DIR}")
  add_dependencies(bench_setcode tolvane_catalogue tolvane_translations tolvane_appfolder)
  add_test(NAME bench_setcode_smoke COMMAND bench_setcode --runs 3)
  set_tests_properties(bench_setcode_smoke PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)
endif()
