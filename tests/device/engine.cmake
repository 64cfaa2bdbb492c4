# The protocol engine against the scanner simulator (pseudo-terminals and the
# fake hidapi library first in LD_LIBRARY_PATH), and the reading of values
# by their kind.
tolvane_add_test(device_engine SOURCES test_engine.cpp enginetest.h LIBS tolvane_device LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_reply_value SOURCES test_reply_value.cpp LIBS tolvane_device LABELS sanitize)
# The round trips also write with the command list generator's commands.
tolvane_add_test(device_engine_roundtrip SOURCES test_engine_roundtrip.cpp enginetest.h generator_fixture.h
  LIBS tolvane_devicegen LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
# The GUI thread posting while the engine works: under the address sanitizer
# and, as its own program, under ThreadSanitizer.
tolvane_add_test(device_engine_threads SOURCES test_engine_threads.cpp enginetest.h LIBS tolvane_device
  LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
tolvane_add_test(device_engine_threads_tsan SOURCES test_engine_threads.cpp enginetest.h LIBS tolvane_device
  LABELS tsan ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR}
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
