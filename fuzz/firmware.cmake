# Firmware files: the IAP reply handlers with the information-block check,
# and the container reader.
tolvane_add_fuzzer(fuzz_iap_reply SOURCES fuzz_iap_reply.cpp LIBS tolvane_device CORPUS iap_reply)
tolvane_add_fuzzer(fuzz_firmware_container SOURCES fuzz_firmware_container.cpp
  LIBS tolvane_device CORPUS firmware_container)
