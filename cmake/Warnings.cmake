add_library(reelshell_warnings INTERFACE)
target_compile_options(reelshell_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
    -Wno-missing-field-initializers)
if(REELSHELL_WERROR)
    target_compile_options(reelshell_warnings INTERFACE -Werror)
endif()
