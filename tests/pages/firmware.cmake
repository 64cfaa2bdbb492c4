# The firmware window: rules for codes, loaders and files.
tolvane_add_test(pages_firmware_rules SOURCES test_firmware_rules.cpp LIBS tolvane_pages LABELS sanitize TIMEOUT 120)
