# The firmware window: rules for codes, loaders and files.
tolvane_add_test(pages_firmware_rules SOURCES test_firmware_rules.cpp LIBS tolvane_pages LABELS sanitize TIMEOUT 300)
# The window end to end against the simulator's loaders (fake hidapi, ptys,
# rx); shares the upgrade tests' fixture and file builders.
tolvane_add_test(pages_firmware_window SOURCES test_firmware_window.cpp LIBS tolvane_pages LABELS sanitize
  TIMEOUT 300 ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
target_include_directories(pages_firmware_window PRIVATE ${CMAKE_SOURCE_DIR}/tests/device)
# The window's size on a real X server: the program runs under xvfb-run
# (it skips itself on any other platform).
add_executable(pages_firmware_layout test_firmware_layout.cpp)
set_target_properties(pages_firmware_layout PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(pages_firmware_layout PRIVATE tolvane_testsupport tolvane_pages)
add_test(NAME pages_firmware_layout COMMAND xvfb-run -a -s "-screen 0 1920x1080x24"
  $<TARGET_FILE:pages_firmware_layout>)
set_tests_properties(pages_firmware_layout PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
  ENVIRONMENT "${TOLVANE_XCB_ENV};TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_APP_DIR=${TOLVANE_APP_DIR}")
