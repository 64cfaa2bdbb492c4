# The device page: its decisions as tables, the navigation and editor panes,
# the page and its holder offline and on simulated devices through the page
# area, and the pane arrangement in a real window under Xvfb.
tolvane_add_test(pages_devicepage_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_rules.cpp LIBS tolvane_pages LABELS sanitize)

# The search's translations come from a fixture compiled by the real
# lrelease at build time.
get_target_property(_devicepage_lrelease Qt5::lrelease IMPORTED_LOCATION)
set(_devicepage_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/qm)
add_custom_command(OUTPUT ${_devicepage_qm_dir}/search.qm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_devicepage_qm_dir}
  COMMAND ${_devicepage_lrelease} -silent ${CMAKE_CURRENT_LIST_DIR}/fixtures/search.ts -qm ${_devicepage_qm_dir}/search.qm
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/search.ts)
add_custom_target(pages_devicepage_qm DEPENDS ${_devicepage_qm_dir}/search.qm)
tolvane_add_test(pages_navigation_pane SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_navigation_pane.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV TOLVANE_TEST_QM=${_devicepage_qm_dir} ${TOLVANE_WIDGET_LSAN})
add_dependencies(pages_navigation_pane pages_devicepage_qm)
tolvane_add_test(pages_editor_pane SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_editor_pane.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(pages_devicepage SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV ${TOLVANE_WIDGET_LSAN})
# Through the page area, on simulated devices (ptys, and HID through the
# fake hidapi library first in LD_LIBRARY_PATH). A sanitizer build takes
# about 100 s for it alone and more than 500 s beside eight busy programs;
# every wait in it ends within a minute and says what it waited for, so the
# time-out is only the last stop.
tolvane_add_test(pages_devicepage_sim SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_sim.cpp
  LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 1200)
tolvane_also_in_yv_text_form(pages_devicepage_sim)
# What the page shows after a write agrees with the device: an interrupted
# write, text answers out of order or with the device's own value, the
# custom keys through a re-read.
tolvane_add_test(pages_devicepage_write SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 900)
tolvane_also_in_yv_text_form(pages_devicepage_write)
# A device that stops answering while its port stays open (silent, or left
# in its text mode): the header says "NOT RESPONDING" after a run of
# unanswered heart-beats or, on a text-command scanner, write commands, and
# "ONLINE" once it answers again.
tolvane_add_test(pages_devicepage_answers SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 600)
# What a device never reported is never taken as known: a text answer
# without a value for an item, an STX/ETX scanner that does not enter
# programming mode; the read's box, the tables, Save, a loaded file, WRITE,
# and the offline page that keeps the defaults.
tolvane_add_test(pages_devicepage_unread SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_unread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 600)
tolvane_also_in_yv_text_form(pages_devicepage_unread)
# What the page shows, compares and saves as the device's is what the device
# told it in the latest exchange about each item: a write answered after
# the engine gave up, a text taken in part, a read again that fails after a
# good one.
tolvane_add_test(pages_devicepage_known SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_known.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 600)
tolvane_also_in_yv_text_form(pages_devicepage_known)
# What the user's edits store, list, send, code and save: number fields
# typed with pauses or beyond ASCII, composite rows built again, a listed
# change discarded, another unit's configuration file. It opens some thirty
# pages (about three minutes under the sanitizers on a busy machine).
tolvane_add_test(pages_devicepage_edits SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_edits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 600)
tolvane_also_in_yv_text_form(pages_devicepage_edits)
# The pane arrangement and the picture's side in a real window (Xvfb).
add_executable(pages_devicepage_window ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_window.cpp)
set_target_properties(pages_devicepage_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(pages_devicepage_window PRIVATE tolvane_pagetest)
add_test(NAME pages_devicepage_window
  COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:pages_devicepage_window>)
set_tests_properties(pages_devicepage_window PROPERTIES LABELS sanitize TIMEOUT 300
  ENVIRONMENT "${TOLVANE_XCB_ENV};TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_APP_DIR=${TOLVANE_APP_DIR};${TOLVANE_WIDGET_LSAN}")
# What assistive tools read and do on an offline device page (Qt's
# accessibility interfaces, as the AT-SPI bridge reads them).
tolvane_add_test(pages_devicepage_access SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_access.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV ${TOLVANE_WIDGET_LSAN})
# One seeded property test: random sequences of what users and devices do
# on the real page against the simulator, checked after every step. CI runs
# the fixed seed; a longer run takes --seed N --steps M. The Release tree
# runs its 300 steps; under the sanitizers a step takes about ten times as
# long, so that tree runs 80 steps of the same seed.
set(_property_steps "")
if(TOLVANE_SANITIZE OR TOLVANE_TSAN)
  set(_property_steps TOLVANE_PROPERTY_STEPS=80)
endif()
tolvane_add_test(pages_devicepage_property SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_property.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h ${CMAKE_CURRENT_LIST_DIR}/saved_values.py
  LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} ${_property_steps} TIMEOUT 600)
tolvane_also_in_yv_text_form(pages_devicepage_property)
# Every answer form a unit may use (the simulator's device options): read,
# write and restore in each, a late answer that settles its own command, a
# query acknowledged without a value, a special set without a clear answer.
tolvane_add_test(pages_devicepage_forms SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 900)
# What the engine's queue and the terminal send: a command of the terminal
# is owed its own answer (not an earlier lost write's), and a write command
# given up before it went out (the port closed) never goes out; the
# firmware and image buttons wait for a write.
tolvane_add_test(pages_devicepage_queue SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 600)
# Changes made while a write runs (typed, RESET, a dropped listed change, a
# loaded file) against a device that answers late, and WRITE while a file
# still loads. Each case picks its reply form itself.
tolvane_add_test(pages_devicepage_write_during SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicepage_write_during.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicepage_rig.h ${CMAKE_CURRENT_LIST_DIR}/pipe_writer.h
  LIBS tolvane_pagetest tolvane_navigation LABELS sanitize
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 600)
