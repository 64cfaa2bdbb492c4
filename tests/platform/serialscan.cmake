# Watching serial ports: the listing verdict and USB IDs on small trees.
tolvane_add_test(platform_serialscan SOURCES test_serialscan.cpp LIBS tolvane_platform tolvane_core LABELS sanitize)
