# The JSON model's readers of outside files: product descriptions (item
# lists, configuration and custom descriptions, unions, character names) and
# saved configurations chosen by the user.
tolvane_add_fuzzer(fuzz_description SOURCES fuzz_description.cpp LIBS tolvane_model CORPUS description)
tolvane_add_fuzzer(fuzz_saved_config SOURCES fuzz_saved_config.cpp LIBS tolvane_model CORPUS saved_config)
