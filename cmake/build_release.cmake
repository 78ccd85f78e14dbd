# cmake -DSOURCE_DIR=... -DRELEASE_DIR=... [-DDESTINATION=...] -P build_release.cmake
# Configures RELEASE_DIR from the preset "release" when it has no cache yet,
# builds it (the DLL and the zip), and copies its aliases.dll to DESTINATION.
if(NOT EXISTS ${RELEASE_DIR}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${RELEASE_DIR} --preset release
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${RELEASE_DIR} --parallel COMMAND_ERROR_IS_FATAL ANY)
if(DESTINATION)
  file(COPY_FILE ${RELEASE_DIR}/bin/aliases.dll ${DESTINATION} ONLY_IF_DIFFERENT)
endif()
