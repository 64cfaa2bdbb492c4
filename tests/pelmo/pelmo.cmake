# Pelmo library tests. All run in the sanitizer build as well.
tolvane_add_test(test_pelmo_pool SOURCES test_pelmo_pool.cpp pelmo_testing.h LIBS pelmo LABELS sanitize)
