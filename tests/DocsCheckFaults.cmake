# DocsCheck on a small help text: documents that name exactly its options
# pass, and each way of disagreeing, in one of two documents, fails naming
# the document and the option.
#   cmake -DWORK=<folder> -P tests/DocsCheckFaults.cmake

cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/DocsCheck.cmake)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/help "Usage: tool [OPTIONS] PATH...

Positionals:
  PATH ...          a model; - for standard input

Options:
  -h,--help         Print this help message and exit
  -o,--output PATH  where --output-dir is not an option
  --seed N          seed
")
# Both forms of markup, and an option's name with its value.
set(good "*--help*, *-o, --output* _PATH_ and `--seed=N`, while a--b and x--seed are no options")
file(WRITE ${WORK}/good.md "${good}")

# Each fault: the second document's text, and the line DocsCheck must print.
set(faults
    "--help and --output only|bad.md: does not name --seed, which --help lists"
    "${good}, and --sed|bad.md: names --sed, which --help does not list"
    "${good}, --output-dir|bad.md: names --output-dir, which --help does not list"
)

# Runs DocsCheck on the documents after the two variables it sets.
function(run_check result_var out_var)
    execute_process(COMMAND ${CMAKE_COMMAND} -DHELP=${WORK}/help "-DDOCS=${ARGN}" -P ${check}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

run_check(result out ${WORK}/good.md)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "DocsCheck refuses a document that names exactly the help's options:\n${out}")
endif()

set(missed "")
foreach(fault IN LISTS faults)
    string(REPLACE "|" ";" parts "${fault}")
    list(GET parts 0 text)
    list(GET parts 1 expected)
    file(WRITE ${WORK}/bad.md "${text}")
    run_check(result out ${WORK}/good.md ${WORK}/bad.md)
    string(FIND "${out}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1 OR out MATCHES "good.md:")
        string(APPEND missed "\n  \"${text}\" should fail with \"${expected}\" alone, and gave:\n${out}")
    endif()
endforeach()
if(missed)
    message(FATAL_ERROR "DocsCheck misses faults:${missed}")
endif()
