# The English user guide, made at build time from data/doc/user_guide_en.txt
# by a small Qt program, into doc/ of the application folder and the install.
add_executable(make_user_guide doc/make_user_guide.cpp)
target_link_libraries(make_user_guide PRIVATE Qt5::Gui)
# A build tool, not part of the application folder. It runs during the build,
# so it is built without the sanitizers (their leak report would fail it).
set_target_properties(make_user_guide PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
foreach(prop COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(_opts make_user_guide ${prop})
  if(_opts)
    list(FILTER _opts EXCLUDE REGEX "sanitize")
    set_target_properties(make_user_guide PROPERTIES ${prop} "${_opts}")
  endif()
endforeach()

set(TOLVANE_USER_GUIDE ${TOLVANE_APP_DIR}/doc/Tolvane_User_Guide_en.pdf)
add_custom_command(OUTPUT ${TOLVANE_USER_GUIDE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_APP_DIR}/doc
  COMMAND $<TARGET_FILE:make_user_guide> ${CMAKE_CURRENT_SOURCE_DIR}/doc/user_guide_en.txt ${TOLVANE_USER_GUIDE}
  DEPENDS make_user_guide ${CMAKE_CURRENT_SOURCE_DIR}/doc/user_guide_en.txt
  COMMENT "User guide (PDF)" VERBATIM)
add_custom_target(tolvane_userguide ALL DEPENDS ${TOLVANE_USER_GUIDE})
install(FILES ${TOLVANE_USER_GUIDE} DESTINATION doc)
