# The device pages: the read windows and the changed-parameter pane, their
# pure rules as tables and end to end against the scanner simulator (ptys and
# the fake hidapi library first in LD_LIBRARY_PATH).
add_library(tolvane_pagetest STATIC ${CMAKE_CURRENT_LIST_DIR}/pagetest.cpp ${CMAKE_CURRENT_LIST_DIR}/pagetest.h)
target_link_libraries(tolvane_pagetest PUBLIC tolvane_pages tolvane_testsupport)
target_include_directories(tolvane_pagetest PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/device)

tolvane_add_test(pages_read_plan SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_read_plan.cpp
  LIBS tolvane_pagetest LABELS sanitize)
tolvane_add_test(pages_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_read.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(pages_faults SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_faults.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
tolvane_add_test(pages_write SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_write.cpp
  LIBS tolvane_pagetest LABELS sanitize ENV LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
