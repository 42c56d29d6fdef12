# The Windows installer, VelkoraSetup.exe: an NSIS script (packaging/windows/velkora.nsi) built by
# makensis, of the project's version. Given a certificate, velkora.exe, the uninstaller and the
# installer are signed with osslsigncode (packaging/windows/codesign.sh).

find_program(VELKORA_MAKENSIS makensis REQUIRED)

# The installer's values written to Stavel.ini ("Common"). An empty one is not written, so the
# client uses its default: for the two addresses, the build's download host, which follows the
# build (a written address would outlive the upgrades, since an upgrade keeps the file's values).
set(VELKORA_INSTALL_REFER "" CACHE STRING "The installer's Refer (referrer code)")
set(VELKORA_INSTALL_UID "" CACHE STRING "The installer's UID (user code)")
set(VELKORA_INSTALL_TOPMOST "0" CACHE STRING "The installer's TopMost: 1 keeps the login window above")
set(VELKORA_INSTALL_VERSION_CHECK "" CACHE STRING
    "The installer's VersionCheck address; empty for the build's")
set(VELKORA_INSTALL_VERSION_DOWNLOAD "" CACHE STRING
    "The installer's VersionDownLoad address; empty for the build's")

# Authenticode: PEM certificate (with its chain) and private key; both empty for no signature.
set(VELKORA_CODESIGN_CERT "" CACHE FILEPATH "Code-signing certificate (PEM) for the Windows programs")
set(VELKORA_CODESIGN_KEY "" CACHE FILEPATH "Private key (PEM) of the code-signing certificate")
set(VELKORA_CODESIGN_TIMESTAMP "" CACHE STRING "Time-stamp server address for the signatures")

# velkora_add_installer(TARGET PROGRAM program-target OUTPUT file [CERT pem KEY pem]
#                       [REFER|UID|TOPMOST|VERSION_CHECK|VERSION_DOWNLOAD value]...): a target that
# builds OUTPUT, installing PROGRAM's file as velkora.exe; signed when CERT and KEY are given. The
# installer's values are the VELKORA_INSTALL_* ones unless given.
function(velkora_add_installer target)
    set(values REFER UID TOPMOST VERSION_CHECK VERSION_DOWNLOAD)
    cmake_parse_arguments(arg "" "PROGRAM;OUTPUT;CERT;KEY;${values}" "" ${ARGN})
    set(value_defines "")
    foreach(value ${values})
        if(NOT DEFINED arg_${value})
            set(arg_${value} "${VELKORA_INSTALL_${value}}")
        endif()
        # The script quotes the value and would read a $ in it as one of its variables.
        if(arg_${value} MATCHES "[\"`'\n\r]")
            message(FATAL_ERROR "${target}: the installer's ${value} may not hold quotes or lines: "
                                "'${arg_${value}}'")
        endif()
        string(REPLACE "$" "$$" text "${arg_${value}}")
        list(APPEND value_defines "-D${value}=${text}")
    endforeach()
    if(NOT arg_TOPMOST MATCHES "^(-?[0-9]+)?$")
        message(FATAL_ERROR "${target}: the installer's TOPMOST must be a number: '${arg_TOPMOST}'")
    endif()
    set(script ${PROJECT_SOURCE_DIR}/packaging/windows/velkora.nsi)
    set(codesign ${PROJECT_SOURCE_DIR}/packaging/windows/codesign.sh)
    set(stage ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(program ${stage}/velkora.exe)
    set(sign_program "")
    set(sign_define "")
    set(icon ${PROJECT_SOURCE_DIR}/res/art/velkora.ico)
    set(depends ${arg_PROGRAM} ${script} ${icon})
    if(arg_CERT OR arg_KEY)
        if(NOT (arg_CERT AND arg_KEY))
            message(FATAL_ERROR "${target}: a signature needs both the certificate and its key")
        endif()
        set(sign ${codesign})
        if(VELKORA_CODESIGN_TIMESTAMP)
            list(APPEND sign -t ${VELKORA_CODESIGN_TIMESTAMP})
        endif()
        list(APPEND sign ${arg_CERT} ${arg_KEY})
        set(sign_program COMMAND ${sign} ${program})
        # makensis runs it through the shell on the uninstaller and the installer it writes.
        list(JOIN sign "\" \"" sign_define)
        set(sign_define "-DSIGN=\"${sign_define}\"")
        list(APPEND depends ${codesign} ${arg_CERT} ${arg_KEY})
    endif()
    add_custom_command(OUTPUT ${arg_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${arg_PROGRAM}> ${program}
        ${sign_program}
        COMMAND ${VELKORA_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} -DPROGRAM=${program}
                -DICON=${icon} -DOUTFILE=${arg_OUTPUT} ${value_defines} ${sign_define} ${script}
        DEPENDS ${depends}
        COMMENT "Building ${arg_OUTPUT}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${arg_OUTPUT})
endfunction()

velkora_add_installer(velkora_installer PROGRAM velkora
                      OUTPUT ${PROJECT_BINARY_DIR}/VelkoraSetup.exe
                      CERT "${VELKORA_CODESIGN_CERT}" KEY "${VELKORA_CODESIGN_KEY}")
