# tirvane_windows_resources(TARGET FILE_NAME DESCRIPTION [RC...]): a Windows program's version
# resource and manifest, made from the project's version (FILE_NAME is the name the version gives,
# DESCRIPTION what Explorer shows of it), and its own .rc files (icon, sounds), which name their
# files relative to assets/.
function(tirvane_windows_resources target file_name description)
    string(REPLACE "." "," version_numbers ${TIRVANE_VERSION4})
    get_filename_component(internal_name ${file_name} NAME_WE)
    set(file_description ${description})
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/resources-${target})
    configure_file(${PROJECT_SOURCE_DIR}/shell/tirvane.manifest.in ${generated}/tirvane.manifest
        @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/shell/version.rc.in ${generated}/version.rc @ONLY)
    target_sources(${target} PRIVATE ${ARGN} ${generated}/version.rc)
    target_include_directories(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}/assets>
        $<$<COMPILE_LANGUAGE:RC>:${generated}>)
endfunction()
