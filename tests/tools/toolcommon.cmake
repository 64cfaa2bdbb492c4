# The shared tool library: screen fitting, DPI tracking, message box, start-up.
tolvane_add_test(tools_common SOURCES test_toolcommon.cpp LIBS tolvane_toolcommon LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
