# The HID layer calls hidapi (hidraw backend) and looks one newer function up
# at run time.
target_link_libraries(tolvane_platform PUBLIC PkgConfig::HIDAPI ${CMAKE_DL_LIBS})
