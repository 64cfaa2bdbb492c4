# Firmware files: the AES cipher, the encrypted container, the IAP frame
# codec with the information block, and the upgrade result texts. Python
# (cryptography, hashlib, binascii) and openssl are the oracles.
tolvane_add_test(device_aes SOURCES test_aes.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_firmware_container SOURCES test_firmware_container.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_iap_frame SOURCES test_iap_frame.cpp LIBS tolvane_device LABELS sanitize)
tolvane_add_test(device_upgrade_result SOURCES test_upgrade_result.cpp LIBS tolvane_device)
