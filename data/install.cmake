# The application folder around the programs: config, program, bin (with a
# link to the system's zint), doc, the default logo and icon; the udev rules
# and a desktop entry for the system.
find_program(TOLVANE_ZINT zint PATHS /usr/bin)
if(NOT TOLVANE_ZINT)
  set(TOLVANE_ZINT /usr/bin/zint)
endif()

set(_app_files logo/logo.png ico/task.ico)
set(_app_outputs)
foreach(rel ${_app_files})
  add_custom_command(OUTPUT ${TOLVANE_APP_DIR}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/${rel} ${TOLVANE_APP_DIR}/${rel}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${rel} VERBATIM)
  list(APPEND _app_outputs ${TOLVANE_APP_DIR}/${rel})
endforeach()
add_custom_command(OUTPUT ${TOLVANE_APP_DIR}/bin/zint
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_APP_DIR}/bin ${TOLVANE_APP_DIR}/program ${TOLVANE_APP_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${TOLVANE_ZINT} ${TOLVANE_APP_DIR}/bin/zint VERBATIM)
list(APPEND _app_outputs ${TOLVANE_APP_DIR}/bin/zint)
add_custom_target(tolvane_appfolder ALL DEPENDS ${_app_outputs})

install(DIRECTORY DESTINATION config)
install(DIRECTORY DESTINATION program)
install(FILES logo/logo.png DESTINATION logo)
install(FILES ico/task.ico DESTINATION ico)
install(FILES doc/README DESTINATION doc)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ${TOLVANE_ZINT}
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/zint\")
")

# System files: the udev rules and the desktop entry (paths below the
# install prefix's system folders can be changed with these variables).
set(TOLVANE_UDEV_DIR /etc/udev/rules.d CACHE PATH "Where the udev rules are installed")
set(TOLVANE_DESKTOP_DIR /usr/share/applications CACHE PATH "Where the desktop entry is installed")
install(FILES udev/70-tolvane.rules DESTINATION ${TOLVANE_UDEV_DIR})
install(CODE "
  file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/tolvane.desktop.in\" _desktop)
  string(REPLACE \"@TOLVANE_INSTALL_DIR@\" \"\${CMAKE_INSTALL_PREFIX}\" _desktop \"\${_desktop}\")
  file(WRITE \"\$ENV{DESTDIR}${TOLVANE_DESKTOP_DIR}/tolvane.desktop\" \"\${_desktop}\")
")
