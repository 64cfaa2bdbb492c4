# The udev rule (access to the scanners for the logged-in user) and the
# desktop entry. An install writes only below its prefix (and DESTDIR): they
# go to <prefix>/lib/udev/rules.d and <prefix>/share/applications, where
# nothing of the system is replaced. With TOLVANE_INSTALL_SYSTEM_FILES the
# system's own folders are used instead (/etc/udev/rules.d and
# /usr/share/applications, below DESTDIR when it is set), as a package or an
# administrator asks for it explicitly. Paths are taken from this file's
# folder, so a test project can include it alone.
option(TOLVANE_INSTALL_SYSTEM_FILES
       "Install the udev rule into /etc/udev/rules.d and the desktop entry into /usr/share/applications" OFF)
# Earlier builds cached absolute system folders under these names; they are
# no longer read, and a stale entry must not look as if it were.
unset(TOLVANE_UDEV_DIR CACHE)
unset(TOLVANE_DESKTOP_DIR CACHE)
if(TOLVANE_INSTALL_SYSTEM_FILES)
  set(_tolvane_udev_dir /etc/udev/rules.d)
  set(_tolvane_desktop_dir /usr/share/applications)
else()
  set(_tolvane_udev_dir lib/udev/rules.d)
  set(_tolvane_desktop_dir share/applications)
endif()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/udev/70-tolvane.rules DESTINATION ${_tolvane_udev_dir})

# The entry names the installed program, so it is made at install time, when
# the prefix is known; like the files above it lands below DESTDIR and is
# recorded in the install manifest as installed, without DESTDIR (as CMake
# records every other file).
install(CODE "
  set(_dir \"${_tolvane_desktop_dir}\")
  if(NOT IS_ABSOLUTE \"\${_dir}\")
    set(_dir \"\${CMAKE_INSTALL_PREFIX}/\${_dir}\")
  endif()
  file(READ \"${CMAKE_CURRENT_LIST_DIR}/tolvane.desktop.in\" _desktop)
  string(REPLACE \"@TOLVANE_INSTALL_DIR@\" \"\${CMAKE_INSTALL_PREFIX}\" _desktop \"\${_desktop}\")
  set(_entry \"\$ENV{DESTDIR}\${_dir}/tolvane.desktop\")
  message(STATUS \"Installing: \${_entry}\")
  file(WRITE \"\${_entry}\" \"\${_desktop}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_dir}/tolvane.desktop\")
")
