# Data-editing rules on the device page through the page area, against the
# simulated STX/ETX scanner that keeps its rules: built, written, read back
# after the port was switched off and on, and explained. Each case opens a
# page and reads the device, some twice: under the sanitizers on a busy
# machine a case takes ten seconds and more.
tolvane_add_test(pages_devicepage_dataedit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_dataedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 900)
