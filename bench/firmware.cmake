# bench_firmware: AES-128-CBC decryption of 64 MiB against openssl enc with
# AES-NI switched off, and the decryption of a 16 MiB firmware container.
add_executable(bench_firmware ${CMAKE_CURRENT_SOURCE_DIR}/bench_firmware.cpp)
set_target_properties(bench_firmware PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(bench_firmware PRIVATE tolvane_device)
