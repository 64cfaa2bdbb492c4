# Builders of write commands and setting-code texts (library
# tolvane_devicegen, above the JSON model).
tolvane_add_test(device_command_list SOURCES test_command_list.cpp generator_fixture.h
  LIBS tolvane_devicegen LABELS sanitize)
# Draws setting codes with zint and reads them back with zbarimg and dmtxread.
tolvane_add_test(device_setcode_text SOURCES test_setcode_text.cpp generator_fixture.h
  LIBS tolvane_devicegen LABELS sanitize TIMEOUT 300)
