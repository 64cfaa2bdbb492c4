# bench_pelmo: Pelmo's codecs on a generated 1280x800 grey frame.
add_executable(bench_pelmo ${CMAKE_CURRENT_SOURCE_DIR}/bench_pelmo.cpp)
set_target_properties(bench_pelmo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} AUTOMOC OFF)
target_link_libraries(bench_pelmo PRIVATE pelmo ZLIB::ZLIB)
