# The data-editing rule translator, explanations and stored-text reader over
# arbitrary text.
tolvane_add_fuzzer(fuzz_dataedit SOURCES fuzz_dataedit.cpp LIBS tolvane_customize CORPUS dataedit)
