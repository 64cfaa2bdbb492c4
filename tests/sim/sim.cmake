# The scanner simulator: the fake hidapi library and the simulator's own
# self-test (personas, faults, the pty and HID adapters, the fake library
# driven through ctypes).
add_subdirectory(fakehid)
add_test(NAME sim_selftest COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/selftest.py)
set_tests_properties(sim_selftest PROPERTIES
  ENVIRONMENT "TOLVANE_FAKEHID_LIB=$<TARGET_FILE:fakehid>"
  TIMEOUT 300)
