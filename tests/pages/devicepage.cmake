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
