# Start-up time of Tolvane's main window against a bare Qt Widgets window.
add_executable(bench_bare_window ${CMAKE_CURRENT_SOURCE_DIR}/bare_window.cpp)
set_target_properties(bench_bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(bench_bare_window PRIVATE Qt5::Widgets)

add_executable(bench_startup ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp)
set_target_properties(bench_startup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(bench_startup PRIVATE tolvane_testsupport Qt5::Core)
target_compile_definitions(bench_startup PRIVATE
  TOLVANE_BINARY="$<TARGET_FILE:Tolvane>" BARE_BINARY="$<TARGET_FILE:bench_bare_window>")
add_dependencies(bench_startup Tolvane bench_bare_window)
