# Data-editing rules: the rule texts, op codes, group builders, explanations
# and translator without widgets.
tolvane_add_test(dataedit_rules SOURCES test_dataedit_rules.cpp LIBS tolvane_customize LABELS sanitize)
