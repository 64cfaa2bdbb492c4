# The detected-device list with its real monitors against simulated HID
# scanners (fake hidapi library first in LD_LIBRARY_PATH).
tolvane_add_test(nav_devicelist SOURCES test_devicelist.cpp LIBS tolvane_navigation
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} TIMEOUT 120)
