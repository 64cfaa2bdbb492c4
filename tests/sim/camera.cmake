# The camera's Quorl encoder: Pelmo's own, as a filter program the simulator
# runs (tests/sim/camera.py finds it beside the build's application folder,
# in tests/sim).
add_executable(quorl_encode quorl_encode.c)
set_target_properties(quorl_encode PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} AUTOMOC OFF)
target_link_libraries(quorl_encode PRIVATE pelmo)
target_include_directories(quorl_encode PRIVATE ${CMAKE_SOURCE_DIR})
