# The menu bar with its About, Settings and Tools popups, and the bottom bar
# with help and the internal frame. In the sanitizer build the leak checker
# skips what Qt's offscreen platform keeps to the end.
set(_nav_lsan ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(nav_menubar SOURCES test_menubar.cpp LIBS tolvane_app LABELS sanitize ENV ${_nav_lsan})
tolvane_add_test(nav_tools SOURCES test_tools.cpp LIBS tolvane_navigation LABELS sanitize TIMEOUT 300
  ENV ${_nav_lsan})
tolvane_add_test(nav_bottom SOURCES test_bottom.cpp LIBS tolvane_navigation LABELS sanitize ENV ${_nav_lsan})
add_dependencies(nav_bottom tolvane_userguide)
add_dependencies(nav_tools tolvane_toolorder)

# The Settings popup loads a translation compiled by the real lrelease.
get_target_property(_lrelease Qt5::lrelease IMPORTED_LOCATION)
set(_nav_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/qm)
add_custom_command(OUTPUT ${_nav_qm_dir}/ru.ts.qm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_nav_qm_dir}
  COMMAND ${_lrelease} -silent ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/ru.ts -qm ${_nav_qm_dir}/ru.ts.qm
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/ru.ts)
add_custom_target(nav_translation_fixtures DEPENDS ${_nav_qm_dir}/ru.ts.qm)
tolvane_add_test(nav_settings SOURCES test_settings.cpp LIBS tolvane_navigation LABELS sanitize
  ENV TOLVANE_TEST_QM_DIR=${_nav_qm_dir} ${_nav_lsan})
add_dependencies(nav_settings nav_translation_fixtures)
# The Tools popup starts the shipped tools from the build's program/ folder.
foreach(_tool Brantel Coroway)
  if(TARGET ${_tool})
    add_dependencies(nav_tools ${_tool})
  endif()
endforeach()
