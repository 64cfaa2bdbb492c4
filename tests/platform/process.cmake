# Child programs started without copying the parent's memory.
tolvane_add_test(platform_process SOURCES test_process.cpp
  LIBS tolvane_platform LABELS sanitize)
