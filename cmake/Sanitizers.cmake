if(REELSHELL_SANITIZE)
    add_compile_options(-fsanitize=${REELSHELL_SANITIZE} -fno-omit-frame-pointer)
    # Reports need files and lines; the debug build types bring their own debug information (the project's
    # trees ask for line tables only, which builds much faster than full information).
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
        add_compile_options(-g1)
    endif()
    add_link_options(-fsanitize=${REELSHELL_SANITIZE})
    if(REELSHELL_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            # clang 14's "function" check cannot compile coroutine frames.
            add_compile_options(-fno-sanitize=function)
        endif()
    endif()
endif()
