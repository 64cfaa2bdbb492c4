# The zint runner and the setting-code panel, against the real zint with
# zbarimg and dmtxread as readers, and against fake zint scripts.
tolvane_add_test(controls_zint_runner SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_zint_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fakezint.h
  LIBS tolvane_controls LABELS sanitize TIMEOUT 300 ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(controls_setcode_image SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setcode_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fakezint.h
  LIBS tolvane_controls controls_demo_window LABELS sanitize TIMEOUT 300 ENV ${TOLVANE_WIDGET_LSAN})
add_dependencies(controls_setcode_image tolvane_catalogue tolvane_translations tolvane_appfolder)
