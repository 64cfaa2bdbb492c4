tolvane_add_test(test_windowplacement SOURCES test_windowplacement.cpp LIBS tolvane_app)
tolvane_add_test(test_mainwindow SOURCES test_mainwindow.cpp LIBS tolvane_app)
tolvane_add_test(test_app_process SOURCES test_app_process.cpp LIBS tolvane_app
  ENV TOLVANE_BINARY=$<TARGET_FILE:Tolvane> TIMEOUT 300)
add_dependencies(test_app_process Tolvane)
tolvane_add_test(test_singleinstance SOURCES test_singleinstance.cpp LIBS tolvane_app)
