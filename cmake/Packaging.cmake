# The Debian package of the Linux build (scripts/package makes it with
# cpack): both programs with the desktop entry, icon and MIME type that
# src/window installs, man pages, a short README, and the copyright and
# changelog files Debian asks for. The man pages are written in scdoc's plain markup
# (data/*.1.scd), which scdoc turns into roff; without scdoc they are left
# out.
if(WIN32)
    return()
endif()

set(MORVANE_MAINTAINER "The Morvane developers <dev@morvane.org>")
set(MORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/morvane)
set(MORVANE_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${MORVANE_PACKAGE_FILES})

# The licence in Debian's machine-readable copyright format: its text
# indented by a space, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE MORVANE_LICENSE)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" MORVANE_LICENSE "${MORVANE_LICENSE}")
string(REGEX REPLACE "\n$" "" MORVANE_LICENSE "${MORVANE_LICENSE}")
string(REPLACE "\n\n" "\n.\n" MORVANE_LICENSE "${MORVANE_LICENSE}")
string(REPLACE "\n" "\n " MORVANE_LICENSE " ${MORVANE_LICENSE}")
file(WRITE ${MORVANE_PACKAGE_FILES}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Morvane
Upstream-Contact: ${MORVANE_MAINTAINER}
Source: ${MORVANE_HOMEPAGE}

Files: *
Copyright: 2026 The Morvane developers
License: Expat
${MORVANE_LICENSE}
")

# A native package's changelog: one entry for this version, dated by
# SOURCE_DATE_EPOCH when it is set, so that the package can be rebuilt alike.
string(TIMESTAMP MORVANE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${MORVANE_PACKAGE_FILES}/changelog
"morvane (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${MORVANE_MAINTAINER}  ${MORVANE_CHANGELOG_DATE}
")

find_program(MORVANE_GZIP gzip REQUIRED)
find_program(MORVANE_SCDOC scdoc)
set(MORVANE_COMPRESSED ${MORVANE_PACKAGE_FILES}/changelog.gz)
add_custom_command(OUTPUT ${MORVANE_PACKAGE_FILES}/changelog.gz
    COMMAND ${MORVANE_GZIP} -9nkf ${MORVANE_PACKAGE_FILES}/changelog
    DEPENDS ${MORVANE_PACKAGE_FILES}/changelog VERBATIM)
if(MORVANE_SCDOC)
    foreach(page IN ITEMS morvane morvane-cli)
        set(source ${PROJECT_SOURCE_DIR}/data/${page}.1.scd)
        add_custom_command(OUTPUT ${MORVANE_PACKAGE_FILES}/${page}.1.gz
            COMMAND ${MORVANE_SCDOC} < ${source} > ${MORVANE_PACKAGE_FILES}/${page}.1
            COMMAND ${MORVANE_GZIP} -9nf ${MORVANE_PACKAGE_FILES}/${page}.1
            DEPENDS ${source})
        list(APPEND MORVANE_COMPRESSED ${MORVANE_PACKAGE_FILES}/${page}.1.gz)
        install(FILES ${MORVANE_PACKAGE_FILES}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
else()
    message(STATUS "scdoc not found: the man pages are not built")
endif()
add_custom_target(morvane_package_files ALL DEPENDS ${MORVANE_COMPRESSED})

# The README a user finds beside the copyright: what the package holds and a
# quick start, naming the add-on's zip by this version. Short enough to stay
# uncompressed, as Debian leaves files under 4 kB in /usr/share/doc.
configure_file(${PROJECT_SOURCE_DIR}/data/README.deb ${MORVANE_PACKAGE_FILES}/README @ONLY)
install(FILES ${MORVANE_PACKAGE_FILES}/copyright ${MORVANE_PACKAGE_FILES}/changelog.gz
              ${MORVANE_PACKAGE_FILES}/README DESTINATION ${MORVANE_DOC_DIR})
# The lintian override belongs to the Debian package alone: cpack adds it to
# the files it has staged, and `cmake --install` leaves it out.
set(CPACK_MORVANE_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/data/lintian-overrides)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/LintianOverrides.cmake)
# The Blender add-on's zip, which needs the Windows program too: scripts/package
# makes it and puts it here before it runs cpack.
install(FILES ${MORVANE_PACKAGE_FILES}/morvane-blender-${PROJECT_VERSION}.zip
        DESTINATION ${CMAKE_INSTALL_DATADIR}/morvane OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT ${MORVANE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MORVANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION
"Morvane turns the 3D models of the racing game GTR (binary .gmt files)
into objects that modelling packages open: LightWave LWO2 (.lwo),
Wavefront OBJ (.obj with its .mtl) or binary glTF (.glb). Each holds
every point, the UV map, every triangle and one surface per material.
.
The command line, morvane-cli, converts whole folders in all three
formats and delivers the game's textures with them (DDS, TGA, BMP or
PNG, found beside the models or in the game's folders): TGA files
beside LWO2 objects, PNG files beside OBJ objects, PNG inside glTF.
A small desktop window, morvane, writes LWO2 objects beside the models
chosen, dropped or given on its command line.
.
A Blender add-on, installed under /usr/share/morvane, imports GTR models
into Blender 3.0 and later in one step, textured.")
include(CPack)
