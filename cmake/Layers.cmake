# The layers of src/, one static library a layer, and their order: the one
# docs/CONTRIBUTING.md states on its line beginning "Layers:", layers
# separated by `<` from the bottom up, siblings on one level separated by
# `|`. The build links each layer with the layers below it, and
# tests/LayerCheck.cmake holds the includes to the same line, so that the
# order is written once, where a contributor reads it.

# morvane_read_layer_order(SOURCE_DIR) sets, in the caller's scope,
# MORVANE_LAYER_ORDER (the line without its backticks), MORVANE_LAYERS
# (every layer, from the bottom up) and MORVANE_LEVEL_<layer> (0 at the
# bottom).
function(morvane_read_layer_order source_dir)
    file(STRINGS "${source_dir}/docs/CONTRIBUTING.md" lines REGEX "^Layers: ")
    list(LENGTH lines found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "docs/CONTRIBUTING.md must state the layer order on one line beginning \"Layers: \"")
    endif()
    string(REGEX REPLACE "^Layers: " "" order "${lines}")
    string(REPLACE "`" "" order "${order}")
    string(REPLACE "<" ";" levels "${order}")
    set(level 0)
    set(layers "")
    foreach(members IN LISTS levels)
        string(REPLACE "|" ";" members "${members}")
        foreach(layer IN LISTS members)
            string(STRIP "${layer}" layer)
            list(APPEND layers ${layer})
            set(MORVANE_LEVEL_${layer} ${level} PARENT_SCOPE)
        endforeach()
        math(EXPR level "${level} + 1")
    endforeach()
    set(MORVANE_LAYER_ORDER "${order}" PARENT_SCOPE)
    set(MORVANE_LAYERS "${layers}" PARENT_SCOPE)
endfunction()

# morvane_layer(LAYER [TARGET NAME]), once the target of the folder
# src/LAYER/ is made (the static library morvane_LAYER, or the program NAME):
# links it with the libraries of every layer below LAYER and no other, and
# lets it, and what links it, see the headers of LAYER/ and of those layers
# alone, each layer's folder being on the include path through a folder
# that holds nothing else. So an include up the layers or sideways finds no
# header, and a call finds no definition: each library is also linked whole
# into a program of its own, morvane_LAYER_links, where every one of its
# calls must be met by the layers below, whether or not a program makes it.
function(morvane_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" TARGET "")
    set(target morvane_${layer})
    if(arg_TARGET)
        set(target ${arg_TARGET})
    endif()
    if(NOT DEFINED MORVANE_LEVEL_${layer})
        message(FATAL_ERROR "src/${layer}/ is not in the layer order of docs/CONTRIBUTING.md")
    endif()

    set(view ${PROJECT_BINARY_DIR}/layers/${layer})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${view}/${layer} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${view})
    foreach(below IN LISTS MORVANE_LAYERS)
        if(MORVANE_LEVEL_${below} LESS MORVANE_LEVEL_${layer})
            if(NOT TARGET morvane_${below})
                message(FATAL_ERROR "src/${layer}/ is added before src/${below}/, a layer below it")
            endif()
            target_link_libraries(${target} PUBLIC morvane_${below})
        endif()
    endforeach()
    target_link_libraries(${target} PRIVATE morvane_warnings)

    get_target_property(type ${target} TYPE)
    if(type STREQUAL STATIC_LIBRARY)
        file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/layers/links.cpp CONTENT "int main()\n{\n}\n")
        add_executable(${target}_links ${PROJECT_BINARY_DIR}/layers/links.cpp)
        set_target_properties(${target}_links PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${target}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
        set_property(GLOBAL APPEND PROPERTY MORVANE_LAYER_LINKS ${target}_links)
    endif()
endfunction()
