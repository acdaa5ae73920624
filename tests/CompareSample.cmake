# Rebuilds examples/sample.gmt with make_sample into the build folder and
# compares it byte for byte with the committed file.
#   cmake -DMAKE_SAMPLE=... -DOUTPUT=... -DEXPECTED=... [-DEMULATOR=...] -P CompareSample.cmake
# EMULATOR runs make_sample when it is built for another system.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${EMULATOR} "${MAKE_SAMPLE}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_sample failed: ${result}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${EXPECTED}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    file(SIZE "${OUTPUT}" built)
    file(SIZE "${EXPECTED}" committed)
    message(FATAL_ERROR "${OUTPUT} (${built} bytes) differs from ${EXPECTED} (${committed} bytes)")
endif()
message(STATUS "sample.gmt is reproduced byte for byte")
