# The launcher of the scanner simulator, and where the fake hidapi library
# (built in tests/sim/fakehid) lands: tests that talk to simulated HID devices
# put TOLVANE_FAKEHID_DIR first in LD_LIBRARY_PATH.
set(TOLVANE_FAKEHID_DIR ${CMAKE_BINARY_DIR}/tests/sim/fakehid/lib CACHE INTERNAL "folder of the fake hidapi library")
target_sources(tolvane_testsupport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/scannersim.h ${CMAKE_CURRENT_LIST_DIR}/scannersim.cpp)
target_link_libraries(tolvane_testsupport PUBLIC ${CMAKE_DL_LIBS})
