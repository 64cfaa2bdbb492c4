# The device page: its decisions as tables, the navigation and editor panes,
# the page and its holder offline and on simulated devices through the page
# area, and the pane arrangement in a real window under Xvfb.
tolvane_add_test(pages_devicepage_rules SOURCES test_devicepage_rules.cpp LIBS tolvane_pages LABELS sanitize)
