# Firmware upgrades end to end (run modes 2 to 4) against the simulator's
# loaders and lrzsz's rx, and the codecs they use.
tolvane_add_test(device_upgrade_iap SOURCES test_upgrade_iap.cpp enginetest.h LIBS tolvane_device LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_upgrade_textmode SOURCES test_upgrade_textmode.cpp enginetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_upgrade_wireless SOURCES test_upgrade_wireless.cpp enginetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_upgrade_codecs SOURCES test_upgrade_codecs.cpp enginetest.h LIBS tolvane_device LABELS sanitize)
# The GUI thread posting, cancelling and stopping while an upgrade runs:
# under the address sanitizer and, as its own program, under ThreadSanitizer.
tolvane_add_test(device_upgrade_threads SOURCES test_upgrade_threads.cpp enginetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_upgrade_threads_tsan SOURCES test_upgrade_threads.cpp enginetest.h LIBS tolvane_device
  LABELS tsan ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR}
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
