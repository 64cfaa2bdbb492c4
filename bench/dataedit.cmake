# bench_dataedit: the data-editing rule translator on a full rule, a
# device's longest stored text and malformed text.
add_executable(bench_dataedit ${CMAKE_CURRENT_SOURCE_DIR}/bench_dataedit.cpp)
set_target_properties(bench_dataedit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(bench_dataedit PRIVATE tolvane_customize)
