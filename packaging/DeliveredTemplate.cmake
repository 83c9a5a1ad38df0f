# Install step: the delivered catalogue template file, written by the tool's own init (the same file a
# new database gets) in a scratch folder. CLGL_ADMIN, CLGL_SCRATCH and CLGL_DATADIR are set by the install rule.
string(RANDOM LENGTH 10 tag)
set(work "${CLGL_SCRATCH}/delivered-${tag}")
file(MAKE_DIRECTORY "${work}")
execute_process(COMMAND "${CLGL_ADMIN}" --home "${work}" init --admin template --password template
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${work}/默认.lmk")
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "the delivered template file could not be written: ${err}")
endif()
file(INSTALL "${work}/默认.lmk" DESTINATION "${CMAKE_INSTALL_PREFIX}/${CLGL_DATADIR}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE "${work}")
