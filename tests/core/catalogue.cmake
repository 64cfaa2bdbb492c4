# The JSON model: catalogue, history, item descriptions, unions, the
# character-name table, saved configurations and the shipped catalogue.
# All run in the sanitizer build too (leaks of the item and union trees).
foreach(t catalogue history descriptions unions saved_config)
  tolvane_add_test(model_${t} SOURCES test_${t}.cpp model_test_util.h LIBS tolvane_model LABELS sanitize)
endforeach()
# With the program's compiled-in pictures (":/product4").
tolvane_add_test(model_shipped_catalogue SOURCES test_shipped_catalogue.cpp model_test_util.h
  ${CMAKE_SOURCE_DIR}/resources/app.qrc LIBS tolvane_model LABELS sanitize)

# The shipped catalogue as a schema check: keys, codes, lists, references.
# The self-test breaks copies of it and expects every fault to be found.
add_test(NAME catalogue_lint
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/lint_catalogue.py ${TOLVANE_APP_DIR})
add_test(NAME catalogue_lint_selftest
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/lint_catalogue.py --self-test ${TOLVANE_APP_DIR})
set_tests_properties(catalogue_lint catalogue_lint_selftest PROPERTIES TIMEOUT 300)
