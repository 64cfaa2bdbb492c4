# The JSON model: product catalogue, history of opened products, item
# records and their description readers, unions, the character-name table
# and saved configurations. It packs command codes and escapes texts with the
# device codecs, so it is a library of its own above tolvane_core.
file(GLOB TOLVANE_MODEL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/model/*.h ${CMAKE_CURRENT_SOURCE_DIR}/model/*.cpp)
add_library(tolvane_model STATIC ${TOLVANE_MODEL_SOURCES})
target_include_directories(tolvane_model PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tolvane_model PUBLIC tolvane_core tolvane_device Qt5::Core)
