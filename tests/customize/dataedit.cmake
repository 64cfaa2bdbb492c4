# Data-editing rules: the rule texts, op codes, group builders, explanations
# and translator without widgets.
tolvane_add_test(dataedit_rules SOURCES test_dataedit_rules.cpp LIBS tolvane_customize LABELS sanitize)

# The page against the shipped description files, with a translation
# fixture compiled by the real lrelease that reorders placeholders.
get_target_property(_dataedit_lrelease Qt5::lrelease IMPORTED_LOCATION)
set(_dataedit_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/qm)
add_custom_command(OUTPUT ${_dataedit_qm_dir}/dataedit_order.qm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_dataedit_qm_dir}
  COMMAND ${_dataedit_lrelease} -silent ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/dataedit_order.ts
          -qm ${_dataedit_qm_dir}/dataedit_order.qm
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/dataedit_order.ts)
add_custom_target(dataedit_qm DEPENDS ${_dataedit_qm_dir}/dataedit_order.qm)
tolvane_add_test(dataedit_page SOURCES test_dataedit_page.cpp customize_fixture.h LIBS tolvane_customize
  LABELS sanitize TIMEOUT 300 ENV TOLVANE_TEST_QM=${_dataedit_qm_dir} ${TOLVANE_WIDGET_LSAN})
add_dependencies(dataedit_page dataedit_qm tolvane_translations)

# From the page to the simulated STX/ETX scanner over a pseudo-terminal and
# to a setting code drawn by the real zint and read back by zbarimg.
tolvane_add_test(dataedit_e2e SOURCES test_dataedit_e2e.cpp LIBS tolvane_customize LABELS sanitize TIMEOUT 300
  ENV ${TOLVANE_WIDGET_LSAN})
add_dependencies(dataedit_e2e tolvane_catalogue tolvane_appfolder tolvane_translations)

# The controls demo shows the page for the shipped Heron products.
tolvane_add_test(dataedit_demo SOURCES test_dataedit_demo.cpp LIBS controls_demo_window LABELS sanitize
  TIMEOUT 300 ENV ${TOLVANE_WIDGET_LSAN})
add_dependencies(dataedit_demo tolvane_catalogue tolvane_translations tolvane_appfolder)
