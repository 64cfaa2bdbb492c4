# Test programs that need the simulator to see the frame format the program
# sets on a pty link this object library: its ioctl wrapper reports each
# line setting to the simulator (see ptyline.cpp), and lets a test answer or
# watch ioctl calls itself (ptyline.h). An object library, so the
# wrapper is part of the link whatever the order of the static libraries.
add_library(tolvane_ptyline OBJECT ${CMAKE_CURRENT_LIST_DIR}/ptyline.cpp)
target_link_options(tolvane_ptyline INTERFACE -Wl,--wrap=ioctl)
