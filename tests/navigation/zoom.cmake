# Texts that follow the zoom in the real main window on a real X server
# (xvfb-run picks a free display itself): device tiles, the device page
# header, the setting-code panel, the changed-parameter header and the
# opened menu column of a window narrower than its minimum.
tolvane_nav_xvfb_test(nav_zoom_xvfb test_zoom_xvfb.cpp tolvane_pagetest)

# Under a window manager, on a 1600 x 1000 screen and on a 1024 x 768 one:
# zooming in step by step, leaving the maximised state and a zoom read from
# config.ini keep the main window inside the screen with every control of a
# device page in reach; the task windows, popups and a message box fit the
# screen; at 200 % in Russian a long product name is cut in its tab, the
# device list and the recent products, and the home page fits the window;
# the series page tells a product's variants apart at 200 % in each
# language. It links libxcb to tell the window of a move as a window manager
# does.
tolvane_nav_xvfb_test(nav_onscreen_xvfb test_onscreen_xvfb.cpp xcb WM SCREENS 1600x1000 1024x768)
