# tolvane_translations(<target> OUTDIR <folder> DESTINATION <install folder>
#                      QM <file name> SOURCES <patterns...>)
# Compiles one .qm file per language (ch, en, ru) with the real lrelease and
# adds them to the custom target <target>, built with "all" and installed.
# "@LANG@" in QM and in the source patterns stands for the language; the
# patterns are globs relative to the calling folder, merged in sorted order
# after the first pattern's files (so a main file comes first).
get_target_property(TOLVANE_LRELEASE Qt5::lrelease IMPORTED_LOCATION)
function(tolvane_translations target)
  cmake_parse_arguments(T "" "OUTDIR;DESTINATION;QM" "SOURCES" ${ARGN})
  set(qms)
  foreach(lang ch en ru)
    set(sources)
    foreach(pattern ${T_SOURCES})
      string(REPLACE "@LANG@" ${lang} pattern "${pattern}")
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
      list(SORT found)
      list(APPEND sources ${found})
    endforeach()
    list(REMOVE_DUPLICATES sources)
    string(REPLACE "@LANG@" ${lang} name "${T_QM}")
    set(qm ${T_OUTDIR}/${name})
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${T_OUTDIR}
      COMMAND ${TOLVANE_LRELEASE} -silent ${sources} -qm ${qm}
      DEPENDS ${sources}
      COMMENT "lrelease ${name}")
    list(APPEND qms ${qm})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${qms})
  install(FILES ${qms} DESTINATION ${T_DESTINATION})
endfunction()
