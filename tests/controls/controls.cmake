# Configuration controls: the item row and its parts. Widget tests also run in
# the sanitizer build, passing over the offscreen platform's own leaks.
tolvane_add_test(test_item_rules SOURCES test_item_rules.cpp LIBS tolvane_controls LABELS sanitize)
tolvane_add_test(test_switchbutton SOURCES test_switchbutton.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
# What the switch tells assistive tools: Qt hands its announcements on only
# while a bridge listens, so those cases run again on an accessibility bus
# of their own (tests/a11y/on_bus.py; offscreen they are skipped).
add_test(NAME test_switchbutton_bus COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/a11y/on_bus.py --
  $<TARGET_FILE:test_switchbutton> mixedStateChangesAreTold)
set_tests_properties(test_switchbutton_bus PROPERTIES TIMEOUT 300 LABELS sanitize ENVIRONMENT
  "TOLVANE_APP_DIR=${TOLVANE_APP_DIR};TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_FAKEHID_DIR=${TOLVANE_FAKEHID_DIR};${TOLVANE_WIDGET_LSAN}")
tolvane_add_test(test_itemrow SOURCES test_itemrow.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(test_seltchars SOURCES test_seltchars.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(test_rowlayout SOURCES test_rowlayout.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})

# Translation fixtures compiled by the real lrelease at build time.
get_target_property(_controls_lrelease Qt5::lrelease IMPORTED_LOCATION)
set(_controls_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/qm)
add_custom_command(OUTPUT ${_controls_qm_dir}/hints.qm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_controls_qm_dir}
  COMMAND ${_controls_lrelease} -silent ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hints.ts -qm ${_controls_qm_dir}/hints.qm
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hints.ts)
add_custom_target(test_controls_qm DEPENDS ${_controls_qm_dir}/hints.qm)
tolvane_add_test(test_row_translation SOURCES test_row_translation.cpp LIBS tolvane_controls LABELS sanitize
  ENV TOLVANE_TEST_QM=${_controls_qm_dir} ${TOLVANE_WIDGET_LSAN})
add_dependencies(test_row_translation test_controls_qm)
