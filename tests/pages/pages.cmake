# The device pages: the read windows and the changed-parameter pane, their
# pure rules as tables and end to end against the scanner simulator (ptys and
# the fake hidapi library first in LD_LIBRARY_PATH).
add_library(tolvane_pagetest STATIC ${CMAKE_CURRENT_LIST_DIR}/pagetest.cpp ${CMAKE_CURRENT_LIST_DIR}/pagetest.h)
target_link_libraries(tolvane_pagetest PUBLIC tolvane_pages tolvane_testsupport)
target_include_directories(tolvane_pagetest PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/device)

tolvane_add_test(pages_read_plan SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_read_plan.cpp
  LIBS tolvane_pagetest LABELS sanitize)
tolvane_add_test(pages_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_read.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
tolvane_also_in_yv_text_form(pages_read)
tolvane_add_test(pages_faults SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_faults.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(pages_write SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_write.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
tolvane_also_in_yv_text_form(pages_write)
add_dependencies(pages_write tolvane_translations tolvane_appfolder)
tolvane_add_test(pages_pane SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pane.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV ${TOLVANE_WIDGET_LSAN})
add_dependencies(pages_pane tolvane_translations tolvane_appfolder)

# The wrapping of the pane's buttons on a real X server (Xvfb). The program
# gets no session bus: it has no business with the desktop's, and Qt's
# D-Bus thread would otherwise keep a read buffer past the end.
add_executable(pages_pane_wrap ${CMAKE_CURRENT_LIST_DIR}/test_pane_wrap.cpp)
set_target_properties(pages_pane_wrap PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(pages_pane_wrap PRIVATE tolvane_pagetest)
add_test(NAME pages_pane_wrap COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:pages_pane_wrap>)
set_tests_properties(pages_pane_wrap PROPERTIES LABELS sanitize TIMEOUT 300
  ENVIRONMENT "${TOLVANE_XCB_ENV};DBUS_SESSION_BUS_ADDRESS=disabled:;TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_APP_DIR=${TOLVANE_APP_DIR};${TOLVANE_WIDGET_LSAN}")
tolvane_add_test(pages_write_plan SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_write_plan.cpp
  LIBS tolvane_pagetest LABELS sanitize)

# The image window: its rules as tables; the window against an engine that
# is never opened (requests seen at its seam) and end to end against the
# simulated camera of a text-command scanner on the fake hidapi library.
tolvane_add_test(pages_image_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_image_rules.cpp LIBS tolvane_pages
  LABELS sanitize ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(pages_imageview SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_imageview.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})

# The image window's size and thumbnail grid on a real X server (Xvfb).
add_executable(pages_imageview_xvfb ${CMAKE_CURRENT_LIST_DIR}/test_imageview_xvfb.cpp)
set_target_properties(pages_imageview_xvfb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(pages_imageview_xvfb PRIVATE tolvane_pagetest)
add_test(NAME pages_imageview_xvfb COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:pages_imageview_xvfb>)
set_tests_properties(pages_imageview_xvfb PROPERTIES LABELS sanitize TIMEOUT 300
  ENVIRONMENT "${TOLVANE_XCB_ENV};DBUS_SESSION_BUS_ADDRESS=disabled:;TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_APP_DIR=${TOLVANE_APP_DIR};${TOLVANE_WIDGET_LSAN}")

# The image window end to end against the STX/ETX scanner's camera on a
# pseudo-terminal: a single picture from lrzsz's sx and the live preview
# with JPEG frames, at the engine's real transfer pace.
tolvane_add_test(pages_imageview_camera SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_imageview_camera.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV ${TOLVANE_WIDGET_LSAN})
# The transfer runs at the device's real pace against lrzsz's sx with the
# engine's time limits: alone, so that other tests' load cannot stall it.
set_tests_properties(pages_imageview_camera PROPERTIES RUN_SERIAL TRUE)
# Its cut-block rows on lines of 2400 baud and less, whose time is the
# line's: a test of their own, in the Release tree only (the sanitizers do
# not shorten the line, and the code paths are those of the faster rows).
if(NOT TOLVANE_TREE_LABELS)
  add_test(NAME pages_imageview_camera_slow COMMAND pages_imageview_camera blockCutShortSlowLine)
  get_test_property(pages_imageview_camera ENVIRONMENT camera_env)
  set_tests_properties(pages_imageview_camera_slow PROPERTIES
    ENVIRONMENT "${camera_env};TOLVANE_CAMERA_SLOW_LINE=1" RUN_SERIAL TRUE TIMEOUT 600)
endif()
