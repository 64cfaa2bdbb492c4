# Firmware upgrades end to end (run modes 2 to 4) against the simulator's
# loaders and lrzsz's rx, and the codecs they use.
tolvane_add_test(device_upgrade_iap SOURCES test_upgrade_iap.cpp enginetest.h LIBS tolvane_device LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_upgrade_textmode SOURCES test_upgrade_textmode.cpp enginetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_upgrade_wireless SOURCES test_upgrade_wireless.cpp enginetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_upgrade_codecs SOURCES test_upgrade_codecs.cpp enginetest.h LIBS tolvane_device LABELS sanitize)
