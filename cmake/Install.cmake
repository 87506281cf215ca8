# What `cmake --install` puts on a system, and the Debian package CPack makes of it (`cpack -G DEB` in a
# build tree, or `cpack --preset release`): the client, the content pipeline and the dev game server, the
# sample game (its app package with the bundles the build packed, and its content folders) and the
# documents. The package's dependencies are the Debian packages of the libraries the programs link,
# found by dpkg-shlibdeps.
include(GNUInstallDirs)

# Installing needs the programs and the sample's bundles only, not the test programs and benchmarks of
# the tree, so that a package of an already built tree is made without building anything.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS reelshell reelpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# "devserver" is too general a name for /usr/bin.
install(PROGRAMS $<TARGET_FILE:devserver> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME reelshell-devserver)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/reelshell/sample
        PATTERN "*.swp" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/tools/devserver/PROTOCOL.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reelshell)
set(CPACK_PACKAGE_VERSION ${REELSHELL_SAMPLE_APP_VERSION})
set(CPACK_PACKAGE_CONTACT "reelshell maintainers <reelshell@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Native shell of a Lua slot-machine game, with its content pipeline")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "reelshell runs a Lua slot-machine game headless: it updates the game's resources from a CDN, runs its \
scripts and talks to its game server. With reelpack (the content pipeline), reelshell-devserver (a game \
server for tests) and a sample game.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
include(CPack)
