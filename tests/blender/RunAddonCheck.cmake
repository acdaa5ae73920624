# Makes the add-on's zip with the morvane-cli of this build, the models, and
# a fresh Blender user folder, then runs addon_check.py in Blender, which
# installs the zip there.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${WORK}/morvane-blender-${VERSION}.zip -DVERSION=${VERSION}
                        -DLINUX_CLI=${CLI} -P ${ADDON_ZIP}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MAKE_MODELS} ${SAMPLE} ${WORK}/models COMMAND_ERROR_IS_FATAL ANY)
# Blender's own Python takes its home from the first Python on PATH. An
# add-on that lets a pipe reach the converter waits for ever: the limit
# ends the check instead.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PYTHONHOME --unset=PYTHONPATH PATH=/usr/bin:/bin
                        BLENDER_USER_SCRIPTS=${WORK}/user BLENDER_USER_CONFIG=${WORK}/config
                        ${BLENDER} -b --factory-startup --python-exit-code 1 --python ${CHECK} --
                        ${WORK}/morvane-blender-${VERSION}.zip ${WORK}/models ${WORK}/temporary
                TIMEOUT 600 RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the add-on's check in Blender failed")
endif()
