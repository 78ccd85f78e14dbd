# aliases.dll as it ships is built in the release's own tree (the preset
# "release": the win32 thread model, stripped), not by this build's
# compiler. Every build of this tree builds that one too and copies its DLL
# into bin/, where the test programs, alias_host.exe and the benchmarks load
# it: what they try is what ships.
set(ALIASES_RELEASE_DIR ${CMAKE_SOURCE_DIR}/build/release CACHE PATH "The build tree of the release")
set(ALIASES_SHIPPED_DLL ${CMAKE_BINARY_DIR}/bin/aliases.dll)
add_custom_target(aliases ALL
  COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MAKELEVEL
          ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DRELEASE_DIR=${ALIASES_RELEASE_DIR}
          -DDESTINATION=${ALIASES_SHIPPED_DLL} -P ${CMAKE_SOURCE_DIR}/cmake/build_release.cmake
  BYPRODUCTS ${ALIASES_SHIPPED_DLL}
  COMMENT "Building the release in ${ALIASES_RELEASE_DIR}"
  VERBATIM)
