# Strict JSON values and bounded reading of JSON files: the JSON model's
# readers and the tools' readers use them.
target_sources(tolvane_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/json_values.h
                                    ${CMAKE_CURRENT_SOURCE_DIR}/json_values.cpp)
