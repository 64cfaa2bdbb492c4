# Documents open through Qt's desktop services, which live in Qt GUI.
target_link_libraries(tolvane_platform PUBLIC Qt5::Gui)
