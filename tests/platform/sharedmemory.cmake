# Looking for another program's shared memory segment without its lock.
tolvane_add_test(platform_sharedmemory SOURCES test_sharedmemory.cpp LIBS tolvane_platform LABELS sanitize)
