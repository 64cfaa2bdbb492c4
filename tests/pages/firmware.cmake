# The firmware window: rules for codes, loaders and files.
tolvane_add_test(pages_firmware_rules SOURCES test_firmware_rules.cpp LIBS tolvane_pages LABELS sanitize TIMEOUT 120)
# The window end to end against the simulator's loaders (fake hidapi, ptys,
# rx); shares the upgrade tests' fixture and file builders.
tolvane_add_test(pages_firmware_window SOURCES test_firmware_window.cpp LIBS tolvane_pages LABELS sanitize
  TIMEOUT 300 ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
target_include_directories(pages_firmware_window PRIVATE ${CMAKE_SOURCE_DIR}/tests/device)
