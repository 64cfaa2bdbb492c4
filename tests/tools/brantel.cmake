# Brantel: the text side as tables, the HID list, the terminal engine and the
# window against the scanner simulator over the fake hidapi library (first in
# LD_LIBRARY_PATH; the product code is the program's own), and the program
# itself as a process.
set(_brantel_env LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR} ${TOLVANE_WIDGET_LSAN})
set(_brantel_tsan_env LD_LIBRARY_PATH=${TOLVANE_FAKEHID_DIR}
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
tolvane_add_test(brantel_text SOURCES test_brantel_text.cpp LIBS tolvane_brantel LABELS sanitize
  ENV ${TOLVANE_WIDGET_LSAN})
# The threaded parts run once more in the ThreadSanitizer build.
foreach(t hidlist engine window)
  tolvane_add_test(brantel_${t} SOURCES test_brantel_${t}.cpp LIBS tolvane_brantel LABELS sanitize
    ENV ${_brantel_env})
  tolvane_add_test(brantel_${t}_tsan SOURCES test_brantel_${t}.cpp LIBS tolvane_brantel LABELS tsan
    ENV ${_brantel_tsan_env})
endforeach()
# The window tests load the translations lrelease made beside the program.
add_dependencies(brantel_window brantel_translations)
add_dependencies(brantel_window_tsan brantel_translations)
tolvane_add_test(brantel_process SOURCES test_brantel_process.cpp LABELS sanitize
  ENV ${_brantel_env} BRANTEL_PROGRAM=$<TARGET_FILE:Brantel>)
add_dependencies(brantel_process Brantel brantel_translations)
# Two screens on a real X server (Xvfb with Xinerama), the window moved with
# xdotool; skipped (77) where that cannot be set up.
tolvane_add_test(brantel_screens SOURCES test_brantel_screens.cpp LIBS Qt5::Gui
  ENV ${_brantel_env} BRANTEL_PROGRAM=$<TARGET_FILE:Brantel>)
add_dependencies(brantel_screens Brantel brantel_translations)
# Closing while a write hangs inside hidapi, against the stand-in library of
# the device tests.
if(TARGET hanghid)
  tolvane_add_test(brantel_engine_hang SOURCES test_brantel_engine_hang.cpp LIBS tolvane_brantel
    ${CMAKE_DL_LIBS} LABELS sanitize ENV LD_LIBRARY_PATH=$<TARGET_FILE_DIR:hanghid> ${TOLVANE_WIDGET_LSAN}
    TIMEOUT 300)
  add_dependencies(brantel_engine_hang hanghid)
endif()
