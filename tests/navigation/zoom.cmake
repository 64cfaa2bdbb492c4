# Texts that follow the zoom in the real main window on a real X server
# (xvfb-run picks a free display itself): device tiles, the device page
# header, the setting-code panel, the changed-parameter header and the
# opened menu column of a window narrower than its minimum.
tolvane_nav_xvfb_test(nav_zoom_xvfb test_zoom_xvfb.cpp tolvane_pagetest)

# Zooming in step by step keeps the main window inside a 1600 pixel screen
# with its buttons in sight, and the series page tells a product's variants
# apart at 200 % in each language.
tolvane_nav_xvfb_test(nav_onscreen_xvfb test_onscreen_xvfb.cpp SCREEN 1600x1000)
