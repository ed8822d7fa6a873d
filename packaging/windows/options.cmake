# Read by CPack as it runs: the installer's uninstaller is signed as makensis makes it, when
# TIRVANE_SIGN_PKCS12 names a certificate.
if(CPACK_GENERATOR STREQUAL "NSIS" AND NOT "$ENV{TIRVANE_SIGN_PKCS12}" STREQUAL "")
    set(CPACK_NSIS_TIRVANE_SIGNING "!uninstfinalize '\"${CPACK_TIRVANE_SIGN}\" \"%1\"'")
endif()
