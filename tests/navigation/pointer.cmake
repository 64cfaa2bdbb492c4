# The real pointer over a device page's combo boxes in the real main window
# on a real X server: a language chosen in the Settings popup above a combo
# box leaves it closed; moving onto a box opens it.
tolvane_nav_xvfb_test(nav_combohover_xvfb test_combohover_xvfb.cpp tolvane_pagetest)
