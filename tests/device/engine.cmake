# The protocol engine against the scanner simulator (pseudo-terminals and the
# fake hidapi library first in LD_LIBRARY_PATH), and the reading of values
# by their kind.
tolvane_add_test(device_engine SOURCES test_engine.cpp enginetest.h LIBS tolvane_device LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
