# The sample's bundles, built by reelpack with sample/layout.json at every build:
#   - resource version 100 from sample/content into the app package the run command boots:
#     sample/package/Bundles (in the source tree, because scripts/run-sample.sh boots sample/package; git
#     ignores the folder) and sample/package/res_version.txt (which already says 100, so it is rewritten with
#     the same bytes);
#   - resource version 101 from sample/content overlaid with sample/content-101 (files that change or are
#     added in that release) as the sample CDN tree <build>/sample/cdn/Android. Its core Lua bundle and its
#     boot skin differ from the packaged ones, so a first run really downloads them before the game starts.
#     Its versionlist is signed with the sample's release key, made once per build tree by `reelpack keygen`
#     into <build>/sample/signing/ (never into the source tree, never committed); the run command and the
#     tests give a client the public half as the deployment setting release_public_keys.
# reelpack's output is deterministic and written atomically, so several build trees may share the package.
set(REELSHELL_SAMPLE_DIR ${PROJECT_SOURCE_DIR}/sample)
set(REELSHELL_SAMPLE_PACKAGE_RES_VERSION 100)
set(REELSHELL_SAMPLE_CDN_RES_VERSION 101)
set(REELSHELL_SAMPLE_APP_VERSION 1.0.0)

file(GLOB_RECURSE reelshell_sample_content CONFIGURE_DEPENDS ${REELSHELL_SAMPLE_DIR}/content/*
     ${REELSHELL_SAMPLE_DIR}/content-${REELSHELL_SAMPLE_CDN_RES_VERSION}/*)
set(reelshell_sample_stamp ${CMAKE_BINARY_DIR}/sample/content.stamp)
set(REELSHELL_SAMPLE_SIGNING_KEY ${CMAKE_BINARY_DIR}/sample/signing/release-key.pem)

# No file dependency on reelpack: the key is made once, not again with every new build of the tool. Should one
# of the two files be gone, both are made again (and the CDN release signed with the new key).
add_custom_command(
    OUTPUT ${REELSHELL_SAMPLE_SIGNING_KEY} ${REELSHELL_SAMPLE_SIGNING_KEY}.pub
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sample/signing
    COMMAND ${CMAKE_COMMAND} -E rm -f ${REELSHELL_SAMPLE_SIGNING_KEY} ${REELSHELL_SAMPLE_SIGNING_KEY}.pub
    COMMAND $<TARGET_FILE:reelpack> keygen --out ${REELSHELL_SAMPLE_SIGNING_KEY}
    COMMENT "Making the sample's release signing key in the build tree"
    VERBATIM)

add_custom_command(
    OUTPUT ${reelshell_sample_stamp}
    COMMAND $<TARGET_FILE:reelpack> --quiet --content ${REELSHELL_SAMPLE_DIR}/content
            --layout ${REELSHELL_SAMPLE_DIR}/layout.json --out ${CMAKE_BINARY_DIR}/sample/package-release
            --res-version ${REELSHELL_SAMPLE_PACKAGE_RES_VERSION} --app-version ${REELSHELL_SAMPLE_APP_VERSION}
            --package ${REELSHELL_SAMPLE_DIR}/package
    COMMAND $<TARGET_FILE:reelpack> --quiet --content ${REELSHELL_SAMPLE_DIR}/content
            --content ${REELSHELL_SAMPLE_DIR}/content-${REELSHELL_SAMPLE_CDN_RES_VERSION}
            --layout ${REELSHELL_SAMPLE_DIR}/layout.json --out ${CMAKE_BINARY_DIR}/sample/cdn
            --res-version ${REELSHELL_SAMPLE_CDN_RES_VERSION} --app-version ${REELSHELL_SAMPLE_APP_VERSION}
            --sign ${REELSHELL_SAMPLE_SIGNING_KEY}
    COMMAND ${CMAKE_COMMAND} -E touch ${reelshell_sample_stamp}
    DEPENDS reelpack ${reelshell_sample_content} ${REELSHELL_SAMPLE_DIR}/layout.json ${REELSHELL_SAMPLE_SIGNING_KEY}
    COMMENT "Building the sample's bundles with reelpack"
    VERBATIM)
add_custom_target(sample_content ALL DEPENDS ${reelshell_sample_stamp})
