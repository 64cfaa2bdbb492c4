# savePath.ini, the file both task windows keep their folders in; read back
# by Python's configparser.
tolvane_add_test(pages_savepath SOURCES test_savepath.cpp LIBS tolvane_pages LABELS sanitize TIMEOUT 300)
