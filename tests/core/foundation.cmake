tolvane_add_test(test_runconfig SOURCES test_runconfig.cpp LABELS sanitize)
tolvane_add_test(test_paths SOURCES test_paths.cpp LABELS sanitize)
tolvane_add_test(test_logger SOURCES test_logger.cpp LABELS sanitize)
tolvane_add_test(test_logger_tsan SOURCES test_logger.cpp LABELS tsan)

# Translation fixtures compiled by the real lrelease at build time.
get_target_property(_lrelease Qt5::lrelease IMPORTED_LOCATION)
set(_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/qm)
set(_qms)
foreach(lang ch en ru)
  add_custom_command(OUTPUT ${_qm_dir}/${lang}.ts.qm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_qm_dir}
    COMMAND ${_lrelease} -silent ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${lang}.ts -qm ${_qm_dir}/${lang}.ts.qm
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${lang}.ts)
  list(APPEND _qms ${_qm_dir}/${lang}.ts.qm)
endforeach()
add_custom_target(test_translation_fixtures DEPENDS ${_qms})
add_executable(syslang_probe syslang_probe.cpp)
set_target_properties(syslang_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(syslang_probe PRIVATE tolvane_core)
tolvane_add_test(test_translations SOURCES test_translations.cpp
  ENV TOLVANE_TEST_QM_DIR=${_qm_dir} TOLVANE_SYSLANG_PROBE=$<TARGET_FILE:syslang_probe>)
add_dependencies(test_translations test_translation_fixtures syslang_probe)
tolvane_add_test(test_dialoganswerer SOURCES test_dialoganswerer.cpp)
