# cmake -DZIP=... -DSOURCE_DIR=... -DDLL=... -DNOTE=... -DOUTPUT=... -P make_release_zip.cmake
# Makes the release zip so that two builds of one commit give the same
# bytes: the entries in a fixed order, dated by the commit (or by
# SOURCE_DATE_EPOCH when it is set), with the same permissions whatever the
# umask, the time zone fixed, and no owner or extra time fields (zip -X:
# CMake's own zip writer puts each file's change time and owner in the
# entries, so two builds would differ). Writes the zip's SHA-256 beside it,
# in the form sha256sum -c checks, and prints it.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No commit to date the zip's entries by: set SOURCE_DATE_EPOCH (seconds since 1970)")
endif()

get_filename_component(zip_name ${OUTPUT} NAME)
set(staging ${OUTPUT}.files)
file(REMOVE_RECURSE ${staging})
file(MAKE_DIRECTORY ${staging})
set(entries aliases.dll INSTALL.txt)
file(COPY_FILE ${DLL} ${staging}/aliases.dll)
file(COPY_FILE ${NOTE} ${staging}/INSTALL.txt)
file(CHMOD ${staging}/aliases.dll ${staging}/INSTALL.txt PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND touch -d @${epoch} ${entries} WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)

file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -X -D -q ${OUTPUT} ${entries}
                WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${staging})
file(SHA256 ${OUTPUT} digest)
file(WRITE ${OUTPUT}.sha256 "${digest}  ${zip_name}\n")
message("SHA-256 of the release, in ${zip_name}.sha256:\n${digest}  ${zip_name}")
