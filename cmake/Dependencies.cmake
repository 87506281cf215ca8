find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# Line editing for the game console (BSD-licensed, so the shell's binary carries no copyleft terms).
pkg_check_modules(LIBEDIT REQUIRED IMPORTED_TARGET libedit)
find_package(OpenSSL 3 REQUIRED)
# 3D physics (single precision, as the engine's vectors); only src/platform/physics3d/ includes its headers.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# The script VM and its native modules. The version is one setting so that moving the VM to another Lua
# release is a configuration change: the pkg-config names follow it, and src/lua_bridge/lua_api.h is the
# only place that includes the Lua headers. The module packages ship static archives, linked into the shell.
set(REELSHELL_LUA_VERSION "5.4" CACHE STRING "Lua release of the script VM (the pkg-config name suffix)")
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua${REELSHELL_LUA_VERSION})
pkg_check_modules(LUA_CJSON REQUIRED IMPORTED_TARGET lua${REELSHELL_LUA_VERSION}-cjson)
pkg_check_modules(LUA_LPEG REQUIRED IMPORTED_TARGET lua${REELSHELL_LUA_VERSION}-lpeg)
if(REELSHELL_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(REELSHELL_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
# Drawing (platform/render): image codecs, font loading and text shaping, the window presenter.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
if(REELSHELL_BUILD_TESTS OR REELSHELL_BUILD_BENCH)
    # Independent 2D drawing libraries that the renderer's tests and benchmarks compare it with.
    pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
    pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
