# How our targets are built: the warnings of our own code, and which folders' headers a target
# may include.

# Our code builds without a warning; every target of ours links this.
add_library(quellomat_warnings INTERFACE)
target_compile_options(quellomat_warnings INTERFACE -Wall -Wextra -Werror)

# quellomat_headers(TARGET SCOPE FOLDER...): the headers of each FOLDER of the source tree become
# reachable as "FOLDER/..." for TARGET (and, with PUBLIC or INTERFACE, for what links it). Each
# folder gets an include directory of its own in the build tree that holds nothing but a link
# to that folder, so a target sees no other folder's headers.
function(quellomat_headers target scope)
    foreach(folder ${ARGN})
        set(root ${CMAKE_BINARY_DIR}/include/${folder})
        if(NOT IS_SYMLINK ${root}/${folder})
            file(MAKE_DIRECTORY ${root})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
        endif()
        target_include_directories(${target} ${scope} ${root})
    endforeach()
endfunction()

# quellomat_layer(TARGET FOLDER [BELOW]): the static library of one layer of the plug-in, built
# from sources its folder adds, seeing its own headers and those of the layer BELOW it (and so,
# through that one, of every layer further down).
function(quellomat_layer target folder)
    add_library(${target} STATIC)
    quellomat_headers(${target} PUBLIC ${folder})
    target_link_libraries(${target} PRIVATE quellomat_warnings)
    if(ARGC GREATER 2)
        target_link_libraries(${target} PUBLIC ${ARGV2})
    endif()
endfunction()
