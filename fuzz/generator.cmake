# The builders of write commands and setting-code texts over random item sets.
tolvane_add_fuzzer(fuzz_generator SOURCES fuzz_generator.cpp LIBS tolvane_devicegen CORPUS generator)
