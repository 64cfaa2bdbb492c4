# The application folder around the programs: config, program, bin (with a
# link to the system's zint), doc, the default logo and icon. The udev rule
# and the desktop entry: system_files.cmake.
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
# The link is made by hand (install() copies what a link points to), so it is
# recorded in the install manifest by hand too, as installed (without
# DESTDIR). The programs and Pelmo install into the prefix itself
# ("DESTINATION ."), which CMake records as "<prefix>/./<file>"; the folders
# holding them are installed before this one, so their entries are written
# here as the paths they are.
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ${TOLVANE_ZINT}
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/zint\"
                  RESULT_VARIABLE _zint_link)
  if(NOT _zint_link EQUAL 0)
    message(FATAL_ERROR \"cannot link \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/zint to ${TOLVANE_ZINT}\")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/bin/zint\")
  list(TRANSFORM CMAKE_INSTALL_MANIFEST_FILES REPLACE \"/(\\\\./)+\" \"/\")
")
