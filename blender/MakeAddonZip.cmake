# Makes the Blender add-on's zip: the morvane_gmt folder with the
# morvane-cli of each system it is given, which the add-on picks from at
# run time, and the licence.
#   cmake -DOUTPUT=morvane-blender-VERSION.zip -DVERSION=VERSION
#         -DLINUX_CLI=morvane-cli [-DWINDOWS_CLI=morvane-cli.exe]
#         -P blender/MakeAddonZip.cmake
# The tests make one with the Linux program alone; scripts/package makes the
# released one with both. The files are dated by SOURCE_DATE_EPOCH when it is
# set, so that the zip can be made again alike.
cmake_minimum_required(VERSION 3.25)
foreach(required OUTPUT VERSION LINUX_CLI)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "MakeAddonZip: ${required} is not set")
    endif()
endforeach()
set(source ${CMAKE_CURRENT_LIST_DIR}/morvane_gmt)

# Blender's two installers each read their own version: the extensions'
# from the manifest, the add-ons' from bl_info.
file(READ ${source}/__init__.py init)
file(READ ${source}/blender_manifest.toml manifest)
string(REPLACE "." ", " tuple "${VERSION}")
if(NOT init MATCHES "'version': \\(${tuple}\\)")
    message(FATAL_ERROR "MakeAddonZip: bl_info in ${source}/__init__.py is not version ${VERSION}")
endif()
if(NOT manifest MATCHES "\nversion = \"${VERSION}\"\n")
    message(FATAL_ERROR "MakeAddonZip: ${source}/blender_manifest.toml is not version ${VERSION}")
endif()

get_filename_component(output ${OUTPUT} ABSOLUTE)
set(stage ${output}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/morvane_gmt/bin)
file(GLOB python RELATIVE ${source} ${source}/*.py)
foreach(file IN LISTS python ITEMS blender_manifest.toml)
    file(COPY_FILE ${source}/${file} ${stage}/morvane_gmt/${file})
endforeach()
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE ${stage}/morvane_gmt/LICENSE.txt)
file(COPY_FILE ${LINUX_CLI} ${stage}/morvane_gmt/bin/morvane-cli)
if(DEFINED WINDOWS_CLI)
    file(COPY_FILE ${WINDOWS_CLI} ${stage}/morvane_gmt/bin/morvane-cli.exe)
endif()

file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(mtime "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(mtime "--mtime=@$ENV{SOURCE_DATE_EPOCH}")
endif()
file(REMOVE ${output})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${output} --format=zip ${mtime} -- ${files}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE status)
file(REMOVE_RECURSE ${stage})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "MakeAddonZip: cannot write ${output}")
endif()
