# bench_upgrade: 1 MiB by the text-mode upgrade to lrzsz's rx, against sx -k
# -X to the same rx, both through the simulator's bridge. Needs the test
# support library (the simulator's launcher).
if(TARGET tolvane_testsupport)
  add_executable(bench_upgrade ${CMAKE_CURRENT_SOURCE_DIR}/bench_upgrade.cpp)
  set_target_properties(bench_upgrade PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(bench_upgrade PRIVATE tolvane_device tolvane_testsupport)
  target_include_directories(bench_upgrade PRIVATE ${CMAKE_SOURCE_DIR}/tests/device)
endif()
