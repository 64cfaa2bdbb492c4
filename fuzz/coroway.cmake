# Coroway's manual reader.
tolvane_add_fuzzer(fuzz_coroway_manual SOURCES fuzz_coroway_manual.cpp LIBS tolvane_coroway CORPUS coroway_manual)
