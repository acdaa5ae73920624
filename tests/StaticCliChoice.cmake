# Configures the tree into BINARY with the flags FLAGS given the way
# packagers give them, and checks whether morvane-cli would be linked as a
# static PIE: never with a sanitizer, whose runtime a static program cannot
# start, and otherwise as MORVANE_STATIC_CLI asks.
#   cmake -DSOURCE=... -DBINARY=... -DFLAGS=... -DSTATIC=ON|OFF -DDEBIAN_SOURCES=... -P StaticCliChoice.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "Unix Makefiles"
            -DMORVANE_BUILD_GUI=OFF -DMORVANE_BUILD_TESTS=OFF "-DMORVANE_DEBIAN_SOURCES=${DEBIAN_SOURCES}"
            "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
    RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring with '${FLAGS}' failed")
endif()
file(READ "${BINARY}/src/cli/CMakeFiles/morvane-cli.dir/link.txt" link)
if(link MATCHES "-static-pie")
    set(static ON)
else()
    set(static OFF)
endif()
file(REMOVE_RECURSE "${BINARY}")
if(NOT static STREQUAL STATIC)
    message(FATAL_ERROR "with '${FLAGS}' morvane-cli is linked as a static PIE: ${static}, expected ${STATIC}\n${link}")
endif()
