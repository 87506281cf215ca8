add_library(reelshell_warnings INTERFACE)
target_compile_options(reelshell_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
    -Wno-missing-field-initializers
    # g++ 12 reports false overlaps inside std::string at -O2 and above (GCC bug 105329).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
    # g++ 12 reports moved-from std::variant and std::shared_ptr members as maybe uninitialized when inlining
    # at -O2 and above (GCC bugs 107138, 105593); AddressSanitizer and the debug trees still catch real uses.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
    # g++ 12 reports impossible sizes for memcpy and memcmp inside std::string and std::vector once enough is
    # inlined (at -O3, or at -O2 with precompiled headers) (GCC bugs 105651, 106199, 107852).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds>)
if(REELSHELL_WERROR)
    target_compile_options(reelshell_warnings INTERFACE -Werror)
endif()
