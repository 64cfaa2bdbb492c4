# controls_demo: the controls on a shipped product, offline (built with the
# tests, not installed). Its window and panels form a small library that the
# demo's own test uses too.
file(GLOB _demo_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/demo/*.h ${CMAKE_CURRENT_SOURCE_DIR}/demo/*.cpp)
list(FILTER _demo_sources EXCLUDE REGEX "demo_main\\.cpp$")
add_library(controls_demo_window STATIC ${_demo_sources})
target_include_directories(controls_demo_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/demo)
# The custom-setting pages show in the panel "Custom pages".
target_link_libraries(controls_demo_window PUBLIC tolvane_controls tolvane_customize)

add_executable(controls_demo ${CMAKE_CURRENT_SOURCE_DIR}/demo/demo_main.cpp)
set_target_properties(controls_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_compile_definitions(controls_demo PRIVATE TOLVANE_DEMO_APP_DIR="${TOLVANE_APP_DIR}")
target_link_libraries(controls_demo PRIVATE controls_demo_window)
add_dependencies(controls_demo tolvane_catalogue tolvane_translations)

tolvane_add_test(test_controls_demo SOURCES test_controls_demo.cpp LIBS controls_demo_window LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
add_dependencies(test_controls_demo tolvane_catalogue tolvane_translations)
