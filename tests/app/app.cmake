tolvane_add_test(test_windowplacement SOURCES test_windowplacement.cpp LIBS tolvane_app)
tolvane_add_test(test_mainwindow SOURCES test_mainwindow.cpp LIBS tolvane_app)
tolvane_add_test(test_focus_order SOURCES test_focus_order.cpp LIBS tolvane_app)
# The driver plugin drives the program itself through its screen (see
# session_driver/session_driver.cpp); the fake hidapi library is handed to
# the program only, by the test that needs it.
add_library(tolvane_session_driver MODULE session_driver/session_driver.cpp session_driver/session_driver.json)
set_target_properties(tolvane_session_driver PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/driver_plugins/generic)
target_link_libraries(tolvane_session_driver PRIVATE Qt5::Widgets)
tolvane_add_test(test_app_process SOURCES test_app_process.cpp LIBS tolvane_app
  ENV TOLVANE_BINARY=$<TARGET_FILE:Tolvane> TOLVANE_DRIVER_PLUGINS=${CMAKE_CURRENT_BINARY_DIR}/driver_plugins
  TOLVANE_FAKEHID_DIR=${TOLVANE_FAKEHID_DIR} TIMEOUT 300)
add_dependencies(test_app_process Tolvane tolvane_session_driver fakehid)
tolvane_add_test(test_singleinstance SOURCES test_singleinstance.cpp LIBS tolvane_app)
# The end of the session during a firmware upgrade, in one process against
# the simulator (a real SIGTERM to the test itself).
tolvane_add_test(test_session_end SOURCES test_session_end.cpp LIBS tolvane_app
  ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN} TIMEOUT 300)
target_include_directories(test_session_end PRIVATE ${CMAKE_SOURCE_DIR}/tests/device)
add_dependencies(test_session_end fakehid)
