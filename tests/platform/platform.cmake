# The operating-system layer: serial ports on pseudo-terminals and a small
# device tree, HID devices through the fake hidapi library and the simulator.
tolvane_add_test(platform_serial SOURCES test_serial_layer.cpp termios2_probe.cpp
  LIBS tolvane_platform tolvane_core LABELS sanitize)
tolvane_add_test(platform_hid SOURCES test_hid_layer.cpp
  LIBS tolvane_platform tolvane_core LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR})
# Closing a port on a slow line: the ioctl hook of tolvane_ptyline plays a
# UART that still holds output (a pty passes everything on at once).
tolvane_add_test(platform_serial_close SOURCES test_serial_close.cpp
  LIBS tolvane_platform tolvane_core tolvane_ptyline LABELS sanitize)
