# Builds that look for faults while the tests run. Each goes into a build folder of its own.
#
# QUELLOMAT_SANITIZE=address: AddressSanitizer and UndefinedBehaviorSanitizer on everything built
#   (the plug-in, the tools and the tests); any report stops the program with an error.
# QUELLOMAT_SANITIZE=thread: ThreadSanitizer, for the concurrency tests (label "concurrency").
# QUELLOMAT_FUZZ=ON: the libFuzzer harnesses of fuzz/, with AddressSanitizer and
#   UndefinedBehaviorSanitizer; needs clang (CMAKE_CXX_COMPILER=clang++).

set(QUELLOMAT_SANITIZE "" CACHE STRING "Sanitizers: address (with undefined), thread, or empty")
set_property(CACHE QUELLOMAT_SANITIZE PROPERTY STRINGS "" address thread)
option(QUELLOMAT_FUZZ "Build the fuzz harnesses (clang, libFuzzer)" OFF)

if(QUELLOMAT_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(QUELLOMAT_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT QUELLOMAT_SANITIZE STREQUAL "")
    message(FATAL_ERROR "QUELLOMAT_SANITIZE is address, thread or empty, not '${QUELLOMAT_SANITIZE}'")
endif()
if(QUELLOMAT_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's own documentation warns that the sanitizers' instrumentation makes this warning
    # misfire (it does, inside the standard library's regex); the plain builds keep it.
    target_compile_options(quellomat_warnings INTERFACE -Wno-maybe-uninitialized)
endif()

if(QUELLOMAT_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz harnesses need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    if(QUELLOMAT_SANITIZE)
        message(FATAL_ERROR "QUELLOMAT_FUZZ brings its own sanitizers; leave QUELLOMAT_SANITIZE empty")
    endif()
    # Every library the harnesses link is instrumented for coverage; the harnesses add libFuzzer.
    add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
