# Texts that follow the zoom in the real main window on a real X server
# (xvfb-run picks a free display itself): device tiles, the device page
# header, the setting-code panel, the changed-parameter header and the
# opened menu column of a window narrower than its minimum.
add_executable(nav_zoom_xvfb ${CMAKE_CURRENT_LIST_DIR}/test_zoom_xvfb.cpp)
set_target_properties(nav_zoom_xvfb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(nav_zoom_xvfb PRIVATE tolvane_app tolvane_testsupport Qt5::Test)
add_dependencies(nav_zoom_xvfb fakehid)
target_include_directories(nav_zoom_xvfb PRIVATE ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME nav_zoom_xvfb COMMAND xvfb-run -a -s "-screen 0 2560x1600x24" $<TARGET_FILE:nav_zoom_xvfb>)
set_tests_properties(nav_zoom_xvfb PROPERTIES TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR};TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLVANE_APP_DIR=${TOLVANE_APP_DIR}")
