add_library(reelshell_warnings INTERFACE)
target_compile_options(reelshell_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
    -Wno-missing-field-initializers
    # g++ 12 reports false overlaps inside std::string at -O2 and above (GCC bug 105329).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
    # g++ 12 reports moved-from std::variant and std::shared_ptr members as maybe uninitialized when inlining
    # at -O2 and above (GCC bugs 107138, 105593); AddressSanitizer and the debug trees still catch real uses.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
if(REELSHELL_WERROR)
    target_compile_options(reelshell_warnings INTERFACE -Werror)
endif()
