# Firmware files: the IAP reply handlers with the information-block check,
# and the container reader. The sources are compiled into each target, so
# that libFuzzer sees their coverage.
set(_firmware
  ${CMAKE_SOURCE_DIR}/device/checksum.cpp
  ${CMAKE_SOURCE_DIR}/device/qaesencryption.cpp
  ${CMAKE_SOURCE_DIR}/device/firmware_container.cpp
  ${CMAKE_SOURCE_DIR}/device/iap_frame.cpp
  ${CMAKE_SOURCE_DIR}/pelmo/base64.c)
tolvane_add_fuzzer(fuzz_iap_reply SOURCES fuzz_iap_reply.cpp ${_firmware}
  LIBS tolvane_core tolvane_platform CORPUS iap_reply)
tolvane_add_fuzzer(fuzz_firmware_container SOURCES fuzz_firmware_container.cpp ${_firmware}
  LIBS tolvane_core tolvane_platform CORPUS firmware_container)
