# Fails the build of a Windows test on the fake backend when any call of it would reach the system
# instead of the fake: the program imports a function that the fake defines, or anything at all
# from the DLLs the fake stands in for.
#   cmake -DPROGRAM=x.exe -DFAKE_LIBRARY=libfake.a -DOBJDUMP=... -DNM=... -P CheckFakeImports.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var PROGRAM FAKE_LIBRARY OBJDUMP NM)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckFakeImports: ${var} is not set")
    endif()
endforeach()

execute_process(COMMAND ${NM} -g --defined-only ${FAKE_LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "CheckFakeImports: ${NM} failed on ${FAKE_LIBRARY}")
endif()
# The fake's functions under Win32's names are its only unmangled code.
string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z][A-Za-z0-9_]*\n" lines "${symbols}")
set(faked "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-f]+ T ([A-Za-z0-9_]+)\n$" "\\1" name "${line}")
    list(APPEND faked ${name})
endforeach()
if(NOT faked)
    message(FATAL_ERROR "CheckFakeImports: ${FAKE_LIBRARY} defines no Win32 function")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE imports RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "CheckFakeImports: ${OBJDUMP} failed on ${PROGRAM}")
endif()
set(problems "")
string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${imports}")
foreach(dll IN LISTS dlls)
    string(TOLOWER "${dll}" lower)
    if(lower MATCHES "dll name: (user32|gdi32|msimg32)\\.dll")
        string(APPEND problems "\n  imports ${dll}")
    endif()
endforeach()
string(REGEX MATCHALL "\n\t[0-9a-f]+\t +[0-9]+ +[A-Za-z0-9_]+" entries "${imports}")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".* ([A-Za-z0-9_]+)$" "\\1" name "${entry}")
    if(name IN_LIST faked)
        string(APPEND problems "\n  imports ${name}, which the fake defines")
    endif()
endforeach()
if(problems)
    get_filename_component(program_name ${PROGRAM} NAME)
    message(FATAL_ERROR "${program_name} would call the system, not the fake:${problems}\n"
                        "Add the function's import address to src/platform/fake/fake_imports.cpp.")
endif()
