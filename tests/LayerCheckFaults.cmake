# LayerCheck on small trees: one that keeps the order passes, and each way
# of breaking it, added to that tree as one file, fails naming the file.
#   cmake -DWORK=<folder> -P tests/LayerCheckFaults.cmake

cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake)

# The tree that keeps the order: includes down the layers in both forms,
# a layer's own platform folder, and libraries' headers.
function(write_good_tree tree)
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/docs/CONTRIBUTING.md "Layers: `core` < `system` < `gmt` | `lwo` < `window`\n")
    file(WRITE ${tree}/src/core/Core.h "#pragma once\n#include <cstdint>\n")
    file(WRITE ${tree}/src/system/System.h "#include \"core/Core.h\"\n#include <sys/stat.h>\n")
    file(WRITE ${tree}/src/system/posix/Own.h "#include \"system/System.h\"\n")
    file(WRITE ${tree}/src/system/posix/Own.cpp "#include \"system/posix/Own.h\"\n")
    file(WRITE ${tree}/src/gmt/Gmt.cpp "#include <core/Core.h>\n#include \"system/System.h\"\n")
    file(WRITE ${tree}/src/window/win32/Win.cpp "#include \"window/win32/Win.h\"\n#include <fmt/format.h>\n")
    file(WRITE ${tree}/src/Main.cpp "#include \"gmt/Gmt.h\"\n")
endfunction()

# Each fault: the file added, its text, and the line LayerCheck must print.
set(faults
    "core/Up.h|#include \"gmt/Gmt.h\"|src/core/Up.h: core/ includes gmt/, which is not below it"
    "core/Up.h|#include <system/System.h>|src/core/Up.h: core/ includes system/, which is not below it"
    "gmt/Beside.cpp|#  include <lwo/Lwo.h>|src/gmt/Beside.cpp: gmt/ includes lwo/, which is not below it"
    "window/win32/Text.cpp|#include \"system/posix/Own.h\"|src/window/win32/Text.cpp: window/ includes system/posix/Own.h, from system/posix/, which is system/'s own"
    "gmt/Unknown.cpp|#include \"extra/Extra.h\"|src/gmt/Unknown.cpp: includes extra/, which is not in the layer order"
    "extra/Extra.cpp|#include \"core/Core.h\"|src/extra/Extra.cpp: its folder extra/ is not in the layer order"
)

set(tree ${WORK}/tree)
write_good_tree(${tree})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "LayerCheck refuses a tree that keeps the order:\n${out}")
endif()

set(missed "")
foreach(fault IN LISTS faults)
    string(REPLACE "|" ";" fault "${fault}")
    list(GET fault 0 file)
    list(GET fault 1 text)
    list(GET fault 2 expected)
    write_good_tree(${tree})
    file(WRITE ${tree}/src/${file} "${text}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check} RESULT_VARIABLE result
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REPLACE "\n" " " flat "${out}")
    string(REGEX REPLACE " +" " " flat "${flat}")
    string(FIND "${flat}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
        string(APPEND missed "\n  src/${file} holding '${text}': expected \"${expected}\", got:\n${out}")
    endif()
endforeach()
if(missed)
    message(FATAL_ERROR "LayerCheck let a fault pass or did not name it:${missed}")
endif()
list(LENGTH faults count)
message(STATUS "LayerCheck passes the good tree and names each of ${count} faults")
