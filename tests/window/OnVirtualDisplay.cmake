# Runs a program on a virtual X server of its own, for the Windows window's
# tests, which wine can only show on an X display:
#   cmake -DFREE_DISPLAY=scripts/free-display -DXVFB_RUN=xvfb-run
#         "-DCOMMAND=program;arguments" -P OnVirtualDisplay.cmake
execute_process(COMMAND ${FREE_DISPLAY} OUTPUT_VARIABLE display OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${XVFB_RUN} -a -n ${display} -s "-screen 0 1024x768x24 -dpi 96" ${COMMAND}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${COMMAND} failed: ${result}")
endif()
