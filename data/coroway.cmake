# Coroway's manual of setting codes: data/program/json/Coroway.json, beside
# the Coroway program in program/json/ of the application folder.
set(_manual_out ${TOLVANE_APP_DIR}/program/json/Coroway.json)
add_custom_command(OUTPUT ${_manual_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_APP_DIR}/program/json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/program/json/Coroway.json ${_manual_out}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/program/json/Coroway.json VERBATIM)
add_custom_target(coroway_manual ALL DEPENDS ${_manual_out})
install(FILES program/json/Coroway.json DESTINATION program/json)
