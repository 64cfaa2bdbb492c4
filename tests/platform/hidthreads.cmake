# The HID layer from several threads at once, against the system's hidapi
# (paths that do not exist; no device is touched).
tolvane_add_test(platform_hid_threads SOURCES test_hid_threads.cpp
  LIBS tolvane_platform tolvane_core LABELS sanitize)
