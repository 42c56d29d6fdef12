# Each layer of src/ is one library with an include root of its own in the build tree, holding
# nothing but that layer's folder. A library sees a layer's headers only by linking it, so an
# include against the layers' direction finds no file and fails to compile.

set(VELKORA_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# The include root of `target`, exposing src/<folder> under its own name.
function(velkora_layer_root target folder)
    set(root ${VELKORA_LAYER_ROOTS}/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    velkora_export_root(${target} ${root})
endfunction()

# The platform interface is the headers at the top of src/platform, without the backends' folders
# beside them: its root holds a link to each header.
function(velkora_platform_interface_root target)
    set(root ${VELKORA_LAYER_ROOTS}/${target})
    file(MAKE_DIRECTORY ${root}/platform)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/*.h)
    foreach(header IN LISTS headers)
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${root}/platform/${name} SYMBOLIC)
    endforeach()
    velkora_export_root(${target} ${root})
endfunction()

function(velkora_export_root target root)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# A layer's library: its sources, its include root, warnings as errors, and the layers below it.
function(velkora_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "SOURCES;LINKS")
    add_library(${target} STATIC ${layer_SOURCES})
    velkora_layer_root(${target} ${folder})
    target_link_libraries(${target} PUBLIC ${layer_LINKS})
    velkora_warnings(${target})
endfunction()

# The backends that carry the platform interface in this program or test: they are linked after
# every layer, whichever of them calls the platform.
function(velkora_use_backends target)
    set_property(TARGET ${target} PROPERTY VELKORA_PLATFORM_BACKENDS ${ARGN})
endfunction()
