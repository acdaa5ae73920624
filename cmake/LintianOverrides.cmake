# Run by cpack once it has staged the files of the Debian package: adds the
# package's lintian overrides, which no other install should carry.
foreach(staged IN LISTS CPACK_TEMPORARY_INSTALL_DIRECTORY)
    set(folder ${staged}/usr/share/lintian/overrides)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${CPACK_MORVANE_LINTIAN_OVERRIDES} ${folder}/morvane)
endforeach()
