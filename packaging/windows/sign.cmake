# Run by CPack for the Windows packages when TIRVANE_SIGN_PKCS12 names a certificate: before a
# package is made, it signs the programs staged for it, the station, its console twin and the desk
# (after stripping, which would break the signature); after, it signs the installer made.
if("$ENV{TIRVANE_SIGN_PKCS12}" STREQUAL "")
    return()
endif()
if(DEFINED CPACK_PACKAGE_FILES)
    set(unsigned)
    foreach(package ${CPACK_PACKAGE_FILES})
        if(package MATCHES "\\.exe$")
            list(APPEND unsigned ${package})
        endif()
    endforeach()
else()
    file(GLOB_RECURSE unsigned ${CPACK_TEMPORARY_DIRECTORY}/tirvane.exe
        ${CPACK_TEMPORARY_DIRECTORY}/tirvane.com ${CPACK_TEMPORARY_DIRECTORY}/tirvane-desk.exe)
endif()
if(unsigned)
    execute_process(COMMAND ${CPACK_TIRVANE_SIGN} ${unsigned} COMMAND_ERROR_IS_FATAL ANY)
endif()
