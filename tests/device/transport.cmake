# The COM port and the transport: pseudo-terminals, the scanner simulator and
# the fake hidapi library (first in LD_LIBRARY_PATH; the product code is the
# same as in the program).
tolvane_add_test(device_cmyserial SOURCES test_cmyserial.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_transport SOURCES test_transport.cpp LIBS tolvane_device LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
# The same program once more for the ThreadSanitizer build: receive thread,
# the port's reader and writer, and closes from another thread.
# Qt's own thread hand-over is invisible to the sanitizer (see the
# suppressions file); the options are those of scripts/test.sh plus it.
tolvane_add_test(device_transport_tsan SOURCES test_transport.cpp LIBS tolvane_device LABELS tsan
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR}
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan-qt.supp")
