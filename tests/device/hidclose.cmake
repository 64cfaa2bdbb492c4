# Closing a HID transport while a report write hangs in hidapi, against a
# stand-in library (tests/device/hanghid) whose writes can be made to block.
set(_hanghid_dir ${CMAKE_CURRENT_BINARY_DIR}/hanghid/lib)
add_library(hanghid SHARED ${CMAKE_CURRENT_SOURCE_DIR}/hanghid/hanghid.c)
target_include_directories(hanghid PRIVATE ${HIDAPI_INCLUDE_DIRS})
set_target_properties(hanghid PROPERTIES
  OUTPUT_NAME hidapi-hidraw
  SOVERSION 0
  LIBRARY_OUTPUT_DIRECTORY ${_hanghid_dir}
  C_STANDARD 11)
tolvane_add_test(device_hid_close SOURCES test_hid_close.cpp LIBS tolvane_device ${CMAKE_DL_LIBS}
  LABELS sanitize ENV LD_LIBRARY_PATH=${_hanghid_dir} TIMEOUT 300)
add_dependencies(device_hid_close hanghid)
