# One static library per source folder. Sources are globbed so that adding a file needs no build edit;
# dependencies between subsystems are written out here, in layering order.
function(reelshell_subsystem target dir)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    if(NOT sources)
        # A folder with headers only so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE reelshell_warnings)
endfunction()

# Test executables: every *_test.cpp under a test folder goes into one GoogleTest program; files named
# *_threaded_test.cpp go into a second program labelled "threaded", the set that also runs under
# ThreadSanitizer. The folder's *_support.cpp files form a library (named in the variable SUPPORT_LIB of the
# caller, empty when there are none) that the test programs of higher folders may link too.
function(reelshell_tests name dir)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    file(GLOB_RECURSE support CONFIGURE_DEPENDS ${dir}/*_support.cpp)
    set(supportLib "")
    if(support)
        set(supportLib ${name}_test_support)
        add_library(${supportLib} STATIC ${support})
        target_link_libraries(${supportLib} PUBLIC ${ARG_DEPS} reelshell_test_support GTest::gtest GTest::gmock
            PRIVATE reelshell_warnings)
    endif()
    set(SUPPORT_LIB ${supportLib} PARENT_SCOPE)
    set(plain ${all})
    list(FILTER plain EXCLUDE REGEX "_threaded_test\\.cpp$")
    set(threaded ${all})
    list(FILTER threaded INCLUDE REGEX "_threaded_test\\.cpp$")
    foreach(kind plain threaded)
        if(NOT ${kind})
            continue()
        endif()
        set(exe ${name}_tests)
        set(label unit)
        if(kind STREQUAL "threaded")
            set(exe ${name}_threaded_tests)
            set(label threaded)
        endif()
        add_executable(${exe} ${${kind}})
        # Test files repeat the same heavy headers (the test framework, the engine's type descriptions), so the
        # project's own trees compile them eight at a time; a name that two test files both define is then a
        # compile error, and belongs in tests/support.
        if(REELSHELL_UNITY_TESTS)
            set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
            # A fixture in a test file's anonymous namespace is not a leak of the batch file.
            target_compile_options(${exe} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        endif()
        target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${exe} PRIVATE ${supportLib} ${ARG_DEPS} reelshell_test_support GTest::gtest_main
            GTest::gmock reelshell_warnings)
        gtest_discover_tests(${exe} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
    endforeach()
endfunction()
