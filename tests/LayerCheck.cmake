# Holds the includes of src/ to the layer order that docs/CONTRIBUTING.md
# states on its line beginning "Layers:": layers separated by `<` from the
# bottom up, siblings on one level separated by `|`. A file may include its
# own layer and the layers below it, never a sibling or a layer above; a
# folder the order does not name is an error too, so that a new layer is
# placed in the documents before it is used.
#
#   cmake -DSOURCE_DIR=<tree> -P tests/LayerCheck.cmake

cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(STRINGS "${SOURCE_DIR}/docs/CONTRIBUTING.md" order_lines REGEX "^Layers: ")
list(LENGTH order_lines found)
if(NOT found EQUAL 1)
    message(FATAL_ERROR "docs/CONTRIBUTING.md must state the layer order on one line beginning \"Layers: \"")
endif()
string(REGEX REPLACE "^Layers: " "" order "${order_lines}")
string(REPLACE "`" "" order "${order}")
string(REPLACE "<" ";" levels "${order}")

set(level 0)
set(layers "")
foreach(members IN LISTS levels)
    string(REPLACE "|" ";" members "${members}")
    foreach(layer IN LISTS members)
        string(STRIP "${layer}" layer)
        list(APPEND layers "${layer}")
        set(level_of_${layer} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" from "${source}")
    if(NOT from IN_LIST layers)
        if(source MATCHES "/")
            string(APPEND faults "\n  src/${source}: its folder ${from}/ is not in the layer order")
        endif()
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" to "${line}")
        if(to STREQUAL from)
            continue()
        endif()
        if(NOT to IN_LIST layers)
            string(APPEND faults "\n  src/${source}: includes ${to}/, which is not in the layer order")
        elseif(NOT level_of_${to} LESS level_of_${from})
            string(APPEND faults "\n  src/${source}: ${from}/ includes ${to}/, which is not below it")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that break the layer order (${order}):${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources keep the layer order: ${order}")
