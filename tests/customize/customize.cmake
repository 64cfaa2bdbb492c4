# The custom-setting pages: their rules without widgets, the shared frame and
# the creation function, and each page against the test catalogue in
# tests/data/customize. Widget tests run in the sanitizer build too, passing
# over the offscreen platform's own leaks. The pages that draw codes use the
# real zint (the build's bin/zint link) and read them back with zbarimg.
tolvane_add_test(customize_rules SOURCES test_customize_rules.cpp customize_fixture.h
  LIBS tolvane_customize LABELS sanitize)
foreach(t frame ocr keys datetime)
  tolvane_add_test(customize_${t} SOURCES test_customize_${t}.cpp customize_fixture.h
    LIBS tolvane_customize LABELS sanitize TIMEOUT 300 ENV ${TOLVANE_WIDGET_LSAN})
  add_dependencies(customize_${t} tolvane_translations)
endforeach()
# The controls demo shows the custom pages of the shipped products.
tolvane_add_test(customize_demo SOURCES test_customize_demo.cpp LIBS controls_demo_window LABELS sanitize
  TIMEOUT 300 ENV ${TOLVANE_WIDGET_LSAN})
add_dependencies(customize_demo tolvane_catalogue tolvane_translations)
