# The device finder and the two port monitors against the scanner simulator:
# HID devices through the fake hidapi library (first in LD_LIBRARY_PATH),
# serial devices on pseudo-terminals whose line settings the ptyline
# reporter passes to the simulator. The product code is the program's own.
set(_finder_tsan "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
foreach(suffix "" "_tsan")
  if(suffix STREQUAL "_tsan")
    set(_labels LABELS tsan)
    set(_env ${_finder_tsan})
  else()
    # The finder reads device replies: also under AddressSanitizer.
    set(_labels LABELS sanitize)
    set(_env)
  endif()
  tolvane_add_test(device_finder_hid${suffix} SOURCES test_finder_hid.cpp findertest.h LIBS tolvane_device
    ${_labels} ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${_env} TIMEOUT 300)
  tolvane_add_test(device_finder_serial${suffix} SOURCES test_finder_serial.cpp findertest.h
    LIBS tolvane_device tolvane_ptyline ${_labels} ENV ${_env} TIMEOUT 300)
endforeach()
foreach(suffix "" "_tsan")
  if(suffix STREQUAL "_tsan")
    set(_labels LABELS tsan)
    set(_env ${_finder_tsan})
  else()
    set(_labels)
    set(_env)
  endif()
  tolvane_add_test(device_monitor_hid${suffix} SOURCES test_monitor_hid.cpp findertest.h monitortest.h
    LIBS tolvane_device ${_labels} ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${_env} TIMEOUT 300)
endforeach()
foreach(suffix "" "_tsan")
  if(suffix STREQUAL "_tsan")
    set(_labels LABELS tsan)
    set(_env ${_finder_tsan})
  else()
    set(_labels)
    set(_env)
  endif()
  # Simulated ports linked into the test's own serial-link folder.
  tolvane_add_test(device_monitor_serial${suffix} SOURCES test_monitor_serial.cpp findertest.h monitortest.h
    LIBS tolvane_device tolvane_ptyline ${_labels} ENV ${_env} TIMEOUT 300)
  # Four ports probed through every line setting with the real 300 ms reply
  # limit: alone, so that other tests' load cannot make the simulator miss it.
  set_tests_properties(device_monitor_serial${suffix} PROPERTIES RUN_SERIAL TRUE)
endforeach()
