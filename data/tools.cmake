# The tool folder's order file: which programs of program/ the Tools popup
# shows, in which order and with which captions.
add_custom_command(OUTPUT ${TOLVANE_APP_DIR}/program/sort.ini
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_APP_DIR}/program
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/program/sort.ini
          ${TOLVANE_APP_DIR}/program/sort.ini
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/program/sort.ini VERBATIM)
add_custom_target(tolvane_toolorder ALL DEPENDS ${TOLVANE_APP_DIR}/program/sort.ini)
install(FILES program/sort.ini DESTINATION program)
