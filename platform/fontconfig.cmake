# The font configuration is read ahead with fontconfig (platform/fontconfig.h).
find_package(Fontconfig REQUIRED)
target_link_libraries(tolvane_platform PUBLIC Fontconfig::Fontconfig)
