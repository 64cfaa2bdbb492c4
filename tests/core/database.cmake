tolvane_add_test(test_database SOURCES test_database.cpp LABELS sanitize)
tolvane_add_test(test_database_tsan SOURCES test_database.cpp LABELS tsan)
