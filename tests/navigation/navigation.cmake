# The detected-device list with its real monitors against simulated HID
# scanners (fake hidapi library first in LD_LIBRARY_PATH).
tolvane_add_test(nav_devicelist SOURCES test_devicelist.cpp LIBS tolvane_navigation
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} TIMEOUT 300)

# The home page: offline panel with its history, series pages, routing of
# every click. Also in the sanitizer build, where the offscreen plugin's own
# leaks are passed over (tests/lsan.supp). The history test runs in UTC+8 so
# that a UTC date differs from the local one.
set(_offscreen_lsan ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(nav_homepage SOURCES test_homepage.cpp home_test_util.h LIBS tolvane_navigation
  ENV ${_offscreen_lsan} LABELS sanitize TIMEOUT 300)
tolvane_add_test(nav_historypanel SOURCES test_historypanel.cpp home_test_util.h LIBS tolvane_navigation
  ENV TZ=Asia/Shanghai ${_offscreen_lsan} LABELS sanitize TIMEOUT 300)
tolvane_add_test(nav_productseries SOURCES test_productseries.cpp home_test_util.h LIBS tolvane_navigation
  ENV ${_offscreen_lsan} LABELS sanitize TIMEOUT 300)

# The page area and the tab bar: decision tables, the bar, offline pages,
# failed opens and the task-window slots with a stand-in window.
tolvane_add_test(nav_pagearea SOURCES test_pagearea.cpp standin_window.h home_test_util.h LIBS tolvane_navigation
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${_offscreen_lsan} LABELS sanitize TIMEOUT 300)

# A plugged scanner opens as a page in the real main window, end to end
# against the simulator: a text scanner on a linked pty (root only; that row
# skips otherwise) and an STX/ETX scanner through the fake hidapi library.
tolvane_add_test(nav_journey SOURCES test_journey.cpp standin_window.h home_test_util.h LIBS tolvane_app
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} TIMEOUT 300)
tolvane_also_in_yv_text_form(nav_journey)

# The screenshot driver of scripts/screenshots.sh (not a test of its own).
add_executable(nav_screenshot_driver ${CMAKE_CURRENT_LIST_DIR}/screenshot_driver.cpp)
set_target_properties(nav_screenshot_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(nav_screenshot_driver PRIVATE tolvane_app tolvane_testsupport)
target_include_directories(nav_screenshot_driver PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The page area opening the firmware window for the detected devices.
tolvane_add_test(nav_pagearea_firmware SOURCES test_pagearea_firmware.cpp home_test_util.h LIBS tolvane_navigation
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${_offscreen_lsan} LABELS sanitize TIMEOUT 300)

# A test of the real main window on a real X server (xvfb-run picks a free
# display itself) with a screen of 2560x1600 pixels or the one named after
# SCREEN, with the fake hidapi library first; other extra arguments are
# libraries it links. With WM the X server is one of the test's own with a
# window manager (tests/support/wm_session.py), once for each screen named
# after SCREENS (the test's name gets the screen's size from the second on).
function(tolvane_nav_xvfb_test name source)
  cmake_parse_arguments(PARSE_ARGV 2 XVFB "WM" "SCREEN" "SCREENS")
  if(NOT XVFB_SCREEN)
    set(XVFB_SCREEN 2560x1600)
  endif()
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE tolvane_app tolvane_testsupport Qt5::Test ${XVFB_UNPARSED_ARGUMENTS})
  add_dependencies(${name} fakehid)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  set(_env "${TOLVANE_XCB_ENV};LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR};TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_APP_DIR=${TOLVANE_APP_DIR}")
  if(NOT XVFB_WM)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 ${XVFB_SCREEN}x24" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${_env}")
    return()
  endif()
  set(_first TRUE)
  foreach(screen ${XVFB_SCREENS})
    if(_first)
      set(_test ${name})
      set(_first FALSE)
    else()
      set(_test ${name}_${screen})
    endif()
    add_test(NAME ${_test} COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/support/wm_session.py
      --screen ${screen} -- $<TARGET_FILE:${name}>)
    set_tests_properties(${_test} PROPERTIES TIMEOUT 600 ENVIRONMENT "${_env}")
  endforeach()
endfunction()

# Window sizes x zooms in the real main window: Home and the menus
# reachable, every text in its widget, the table header at the zoomed size;
# and the names assistive tools read.
tolvane_nav_xvfb_test(nav_layout_xvfb test_layout_xvfb.cpp)
