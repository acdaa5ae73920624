# The layers as the build makes them (cmake/Layers.cmake), on a small tree
# of four, `low` < `left` | `right` < `high`: calls and includes down the
# layers build, and a call or an include up the layers or sideways stops
# the build, naming what it could not find. Every call here hides from
# tests/LayerCheck.cmake behind a declaration of its own, as a call that
# slips past it would.
#   cmake -DSOURCE=<tree> -DBINARY=<folder> -DCOMPILER=<c++> -P tests/LayerBuildFaults.cmake

cmake_minimum_required(VERSION 3.25)
set(tree ${BINARY}/tree)
file(REMOVE_RECURSE ${BINARY})

file(WRITE ${tree}/docs/CONTRIBUTING.md "Layers: `low` < `left` | `right` < `high`\n")
file(WRITE ${tree}/CMakeLists.txt [[
cmake_minimum_required(VERSION 3.25)
project(Layers LANGUAGES CXX)
add_library(morvane_warnings INTERFACE)
include(${MORVANE_SOURCE}/cmake/Layers.cmake)
morvane_read_layer_order(${PROJECT_SOURCE_DIR})
foreach(layer IN ITEMS low left right high)
    add_library(morvane_${layer} STATIC src/${layer}/${layer}.cpp)
    morvane_layer(${layer})
endforeach()
# An upward call in a file of its own, which no program below calls.
target_sources(morvane_low PRIVATE src/low/up.cpp)
# Includes, each in a target that links the layer that makes it.
add_library(low_includes_high OBJECT src/low/includes_high.cpp)
target_link_libraries(low_includes_high PRIVATE morvane_low)
add_library(right_includes_left OBJECT src/right/includes_left.cpp)
target_link_libraries(right_includes_left PRIVATE morvane_right)
add_library(high_includes_all OBJECT src/high/includes_all.cpp)
target_link_libraries(high_includes_all PRIVATE morvane_high)
]])
file(WRITE ${tree}/src/low/low.h "int Low();\n")
file(WRITE ${tree}/src/low/low.cpp "int Low()\n{\n    return 1;\n}\n")
file(WRITE ${tree}/src/low/up.cpp "int High();\nint Up()\n{\n    return High();\n}\n")
file(WRITE ${tree}/src/low/includes_high.cpp "#include \"high/high.h\"\n")
file(WRITE ${tree}/src/left/left.h "int Left();\n")
file(WRITE ${tree}/src/left/left.cpp "int Low();\nint Left()\n{\n    return Low();\n}\n")
file(WRITE ${tree}/src/right/right.cpp "int Left();\nint Right()\n{\n    return Left();\n}\n")
file(WRITE ${tree}/src/right/includes_left.cpp "#include <left/left.h>\n")
file(WRITE ${tree}/src/high/high.h "int High();\n")
file(WRITE ${tree}/src/high/high.cpp "int Left();\nint Low();\nint High()\n{\n    return Left() + Low();\n}\n")
file(WRITE ${tree}/src/high/includes_all.cpp
     "#include \"high/high.h\"\n#include \"left/left.h\"\n#include <low/low.h>\n")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${BINARY}/build -DCMAKE_CXX_COMPILER=${COMPILER}
                        -DMORVANE_SOURCE=${SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The tree of four layers does not configure:\n${out}")
endif()

# Each target, then what its build must print: nothing for one that builds.
set(targets
    "morvane_high_links"
    "morvane_left_links"
    "high_includes_all"
    "morvane_low_links undefined reference to .High\\(\\)"
    "morvane_right_links undefined reference to .Left\\(\\)"
    "low_includes_high high/high.h.*(No such file|not found)"
    "right_includes_left left/left.h.*(No such file|not found)"
)
set(faults "")
foreach(row IN LISTS targets)
    string(REGEX MATCH "^([^ ]+) ?(.*)$" row "${row}")
    set(target "${CMAKE_MATCH_1}")
    set(expected "${CMAKE_MATCH_2}")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY}/build --target ${target}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(expected STREQUAL "" AND NOT result EQUAL 0)
        string(APPEND faults "\n  ${target} does not build:\n${out}")
    elseif(NOT expected STREQUAL "" AND result EQUAL 0)
        string(APPEND faults "\n  ${target} builds")
    elseif(NOT expected STREQUAL "" AND NOT out MATCHES "${expected}")
        string(APPEND faults "\n  ${target} fails without \"${expected}\":\n${out}")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "The layers' build:${faults}")
endif()
message(STATUS "Calls and includes down the layers build; up the layers and sideways they do not")
