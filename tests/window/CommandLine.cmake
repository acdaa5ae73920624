# The window's command line without a display: --help and --version answer
# on standard output with 0, and a start with nothing to show the window on
# ends with one message and 1, never an abort.
#   cmake -DMORVANE=path/to/morvane -P CommandLine.cmake
cmake_minimum_required(VERSION 3.25)
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM)

function(expect_run expected_status expected_pattern stream)
    execute_process(COMMAND ${no_display} ${MORVANE} ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
    if(NOT status STREQUAL expected_status)
        message(FATAL_ERROR "morvane ${ARGN}: exit ${status}, expected ${expected_status}\n${out}${err}")
    endif()
    if(stream STREQUAL "stdout")
        set(text "${out}")
        set(other "${err}")
    else()
        set(text "${err}")
        set(other "${out}")
    endif()
    if(NOT text MATCHES "${expected_pattern}" OR NOT other STREQUAL "")
        message(FATAL_ERROR "morvane ${ARGN}: stdout:\n${out}\nstderr:\n${err}")
    endif()
endfunction()

expect_run(0 "^Usage: morvane " stdout --help)
expect_run(0 "^morvane [0-9]+\\.[0-9]+\\.[0-9]+\n$" stdout --version)
expect_run(0 "^Usage: morvane " stdout car.gmt --help)
expect_run(1 "^morvane: no display to open the window on [^\n]*\n$" stderr)
expect_run(1 "^morvane: no display" stderr car.gmt)
