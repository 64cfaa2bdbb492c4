# The builders of write commands and setting-code texts read the item records
# of the JSON model (tolvane_model), which itself packs codes and escapes
# texts with tolvane_device. They therefore form a library of their own above
# both, with their sources in generator/ so that the device library's glob
# does not take them in: tolvane_platform <- tolvane_core <- tolvane_device
# <- tolvane_model <- tolvane_devicegen.
file(GLOB TOLVANE_DEVICEGEN_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/*.h ${CMAKE_CURRENT_SOURCE_DIR}/generator/*.cpp)
add_library(tolvane_devicegen STATIC ${TOLVANE_DEVICEGEN_SOURCES})
target_include_directories(tolvane_devicegen PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tolvane_devicegen PUBLIC tolvane_model tolvane_device tolvane_core Qt5::Core)
