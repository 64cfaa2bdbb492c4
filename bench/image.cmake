# bench_image: decoding a zlib-compressed 1280x800 capture packet held in
# memory (head, length, analysis with its CRC, BMP serialised) against zlib's
# own uncompress of the same payload.
add_executable(bench_image ${CMAKE_CURRENT_SOURCE_DIR}/bench_image.cpp)
set_target_properties(bench_image PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(bench_image PRIVATE tolvane_device ZLIB::ZLIB)
