# Holds the documents that ship to the options `morvane-cli --help` lists:
# each long option of the help is named in every document, and no document
# names a long option the help does not list, so that an option added,
# renamed or dropped is written down wherever a user reads of it. A name
# counts where it stands alone: `--format`, *--format* or "--format=gltf",
# not "x--format".
#
#   cmake -DPROGRAM=<morvane-cli> -DDOCS=<file;...> -P tests/DocsCheck.cmake
#   cmake -DHELP=<a file holding the help> -DDOCS=<file;...> -P tests/DocsCheck.cmake

cmake_minimum_required(VERSION 3.25)
if(DEFINED HELP)
    file(READ "${HELP}" help)
else()
    execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE result OUTPUT_VARIABLE help ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} --help ended with ${result}: ${error}")
    endif()
endif()

# The help's options are the lines that begin, indented, with one:
# "  -o,--output PATH   Where ..." or "  --seed N   Seed ...".
string(REGEX MATCHALL "\n +(-[A-Za-z0-9],)?--[a-z][a-z0-9-]*" heads "${help}")
set(options "")
foreach(head IN LISTS heads)
    string(REGEX MATCH "--[a-z][a-z0-9-]*" option "${head}")
    list(APPEND options ${option})
endforeach()
if(NOT options)
    message(FATAL_ERROR "The help lists no long option:\n${help}")
endif()

# The long options a text names, each once.
function(named_options text out)
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_-])--[a-z][a-z0-9-]*" found "${text}")
    set(names "")
    foreach(match IN LISTS found)
        string(REGEX MATCH "--[a-z][a-z0-9-]*" name "${match}")
        list(APPEND names ${name})
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(document IN LISTS DOCS)
    file(READ "${document}" text)
    named_options("${text}" named)
    foreach(option IN LISTS options)
        if(NOT option IN_LIST named)
            string(APPEND faults "\n  ${document}: does not name ${option}, which --help lists")
        endif()
    endforeach()
    foreach(option IN LISTS named)
        if(NOT option IN_LIST options)
            string(APPEND faults "\n  ${document}: names ${option}, which --help does not list")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Documents that disagree with --help (${options}):${faults}")
endif()
message(STATUS "The documents name exactly the options of --help: ${options}")
