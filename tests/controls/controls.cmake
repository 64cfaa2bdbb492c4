# Configuration controls: the item row and its parts.
tolvane_add_test(test_item_rules SOURCES test_item_rules.cpp LIBS tolvane_controls LABELS sanitize)
tolvane_add_test(test_switchbutton SOURCES test_switchbutton.cpp LIBS tolvane_controls LABELS sanitize)
tolvane_add_test(test_itemrow SOURCES test_itemrow.cpp LIBS tolvane_controls LABELS sanitize)
tolvane_add_test(test_seltchars SOURCES test_seltchars.cpp LIBS tolvane_controls LABELS sanitize)
tolvane_add_test(test_rowlayout SOURCES test_rowlayout.cpp LIBS tolvane_controls LABELS sanitize)
