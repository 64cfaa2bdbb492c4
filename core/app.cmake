# The main window and program entry of Tolvane.
add_library(tolvane_app STATIC
  app/windowplacement.h app/windowplacement.cpp
  app/singleinstance.h app/singleinstance.cpp
  app/shutdowneventfilter.h app/shutdowneventfilter.cpp
  app/focus_order.h app/focus_order.cpp
  app/tolvane.h app/tolvane.cpp
)
target_include_directories(tolvane_app PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tolvane_app PUBLIC tolvane_core tolvane_model tolvane_device tolvane_navigation Qt5::Widgets Qt5::Network)

add_executable(Tolvane app/main.cpp ${CMAKE_SOURCE_DIR}/resources/app.qrc)
target_link_libraries(Tolvane PRIVATE tolvane_app)
set_target_properties(Tolvane PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS Tolvane RUNTIME DESTINATION .)
