# Composite rows, navigation groups, changed-parameter tables and the device
# terminal. The terminal runs on the landed protocol engine, opened on the
# scanner simulator's text-command scanner or on a test-held pseudo-terminal.
tolvane_add_test(controls_terminal SOURCES test_terminal.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(controls_questionbank SOURCES test_questionbank.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(controls_tables SOURCES test_tables.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(controls_composites SOURCES test_composites.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
