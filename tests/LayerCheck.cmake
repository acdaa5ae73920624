# Holds the includes of src/ to the layer order that docs/CONTRIBUTING.md
# states (cmake/Layers.cmake reads it). A file may include its own layer and
# the layers below it, never a sibling or a layer above, in either form,
# "layer/..." or <layer/...>; a folder inside a layer's folder (the system's
# posix/ and windows/, the window's qt/ and win32/) is the layer's own, and
# no other layer includes from it. A folder the order does not name is an
# error too, so that a new layer is placed in the documents before it is
# used.
#
#   cmake -DSOURCE_DIR=<tree> -P tests/LayerCheck.cmake

cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Layers.cmake)
morvane_read_layer_order("${SOURCE_DIR}")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" from "${source}")
    if(NOT from IN_LIST MORVANE_LAYERS)
        if(source MATCHES "/")
            string(APPEND faults "\n  src/${source}: its folder ${from}/ is not in the layer order")
        endif()
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">/]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" path "${line}")
        string(REGEX MATCH "^[^/]+" to "${path}")
        if(line MATCHES "<" AND NOT to IN_LIST MORVANE_LAYERS)
            # A library's header, such as <sys/stat.h> or <fmt/format.h>.
            continue()
        endif()
        if(NOT to IN_LIST MORVANE_LAYERS)
            string(APPEND faults "\n  src/${source}: includes ${to}/, which is not in the layer order")
        elseif(NOT to STREQUAL from AND NOT MORVANE_LEVEL_${to} LESS MORVANE_LEVEL_${from})
            string(APPEND faults "\n  src/${source}: ${from}/ includes ${to}/, which is not below it")
        elseif(NOT to STREQUAL from AND path MATCHES "^[^/]+/[^/]+/")
            string(REGEX MATCH "^[^/]+/[^/]+/" folder "${path}")
            string(APPEND faults "\n  src/${source}: ${from}/ includes ${path}, from ${folder}, which is ${to}/'s own")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that break the layer order (${MORVANE_LAYER_ORDER}):${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources keep the layer order: ${MORVANE_LAYER_ORDER}")
