# Configuration controls: the item row and its parts. Widget tests also run in
# the sanitizer build, passing over the offscreen platform's own leaks.
tolvane_add_test(test_item_rules SOURCES test_item_rules.cpp LIBS tolvane_controls LABELS sanitize)
tolvane_add_test(test_switchbutton SOURCES test_switchbutton.cpp LIBS tolvane_controls LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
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
