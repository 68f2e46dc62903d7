# make install and make deb: the program, its samples and page, a man page
# made by help2man from the program's own --help and --version, a desktop
# entry with a launcher and an icon made from a sample, AppStream metadata and
# the licence notes. CPack's DEB generator packs exactly what these rules
# install.
include(GNUInstallDirs)

find_program(HELP2MAN help2man)
find_program(MAGICK convert)
find_program(GZIP gzip)
if(NOT HELP2MAN OR NOT MAGICK OR NOT GZIP)
  message(FATAL_ERROR "QUILVEN_INSTALL needs help2man, ImageMagick's convert and gzip (make install and make deb install them)")
endif()

# The version is the one the program's title line gives.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/driver/messages.h title REGEX "QUILVEN [0-9]+\\.[0-9]+ - ")
string(REGEX REPLACE ".*QUILVEN ([0-9]+\\.[0-9]+) - .*" "\\1" QUILVEN_VERSION "${title}")
# The date of the release: SOURCE_DATE_EPOCH's when set, else today's.
string(TIMESTAMP RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(MAINTAINER "quilven developers <quilven@quilven.org>")

set(BIN_DIR ${CMAKE_INSTALL_FULL_BINDIR})
set(SAMPLES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/quilven/samples)
set(WEB_DIR ${CMAKE_INSTALL_FULL_DATADIR}/quilven/web)
set(DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
set(LAUNCHER ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quilven/launch)
set(PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(MADE ${PROJECT_BINARY_DIR}/packaging)

configure_file(${PACKAGING}/launch.in ${MADE}/launch @ONLY)
configure_file(${PACKAGING}/quilven.metainfo.xml.in ${MADE}/org.quilven.quilven.metainfo.xml @ONLY)
configure_file(${PACKAGING}/changelog.in ${MADE}/changelog @ONLY)
# The entry runs the launcher, which gives quilven the sample when the menu
# gives no file.
configure_file(${PACKAGING}/quilven.desktop.in ${MADE}/quilven.desktop @ONLY)

# The man page. help2man runs the built program through help_for_man, which
# gives the exit statuses a section of their own: --help and --version are
# answered before the PC powers on, so no display is wanted.
file(READ ${PACKAGING}/help_for_man.in help_for_man)
string(REPLACE "@QUILVEN@" "$<TARGET_FILE:quilven>" help_for_man "${help_for_man}")
file(GENERATE OUTPUT ${MADE}/help_for_man CONTENT "${help_for_man}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_custom_command(OUTPUT ${MADE}/quilven.h2m
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PACKAGING}/quilven.h2m.in -DREADME=${PROJECT_SOURCE_DIR}/README.md
          -DSAMPLES_README=${PROJECT_SOURCE_DIR}/samples/README.md -DSAMPLES_DIR=${SAMPLES_DIR}
          -DWEB_DIR=${WEB_DIR} -DDOC_DIR=${DOC_DIR} -DOUT=${MADE}/quilven.h2m
          -P ${PROJECT_SOURCE_DIR}/cmake/man_include.cmake
  DEPENDS ${PACKAGING}/quilven.h2m.in ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/samples/README.md
          ${PROJECT_SOURCE_DIR}/cmake/man_include.cmake VERBATIM)
add_custom_command(OUTPUT ${MADE}/quilven.1.gz
  COMMAND ${CMAKE_COMMAND} -E env QUILVEN_VIDEO=none
          ${HELP2MAN} --no-info --no-discard-stderr --version-string=${QUILVEN_VERSION}
          "--source=quilven ${QUILVEN_VERSION}" --include=${MADE}/quilven.h2m
          --output=${MADE}/quilven.1 ${MADE}/help_for_man
  COMMAND ${GZIP} -9nf ${MADE}/quilven.1
  DEPENDS quilven ${MADE}/quilven.h2m ${PACKAGING}/help_for_man.in VERBATIM)

# The icon: the colour sample, scaled down with its palette's colours.
set(ICON_SIZES 48 128 256)
set(ICONS)
foreach(size ${ICON_SIZES})
  add_custom_command(OUTPUT ${MADE}/icon-${size}.png
    COMMAND ${MAGICK} ${PROJECT_SOURCE_DIR}/samples/astronaut.bmp -resize ${size}x${size} -strip
            PNG32:${MADE}/icon-${size}.png
    DEPENDS ${PROJECT_SOURCE_DIR}/samples/astronaut.bmp VERBATIM)
  list(APPEND ICONS ${MADE}/icon-${size}.png)
  install(FILES ${MADE}/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quilven.png)
endforeach()

add_custom_command(OUTPUT ${MADE}/changelog.gz
  COMMAND ${GZIP} -9nkf ${MADE}/changelog
  DEPENDS ${MADE}/changelog VERBATIM)
add_custom_target(install_files ALL DEPENDS ${MADE}/quilven.1.gz ${MADE}/changelog.gz ${ICONS})

install(TARGETS quilven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${MADE}/launch DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quilven)
file(GLOB SAMPLE_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*.bmp)
install(FILES ${SAMPLE_PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quilven/samples)
install(FILES ${MADE}/quilven.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${MADE}/quilven.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MADE}/org.quilven.quilven.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGING}/copyright ${MADE}/changelog.gz ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/samples/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME samples.md)

# The page, built by its own toolchain (make web) into QUILVEN_WEB_DIR.
set(QUILVEN_WEB_DIR "" CACHE PATH "The built page (make web's build/web) to install in share/quilven/web")
if(QUILVEN_WEB_DIR)
  install(DIRECTORY ${QUILVEN_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quilven/web)
else()
  message(STATUS "QUILVEN_WEB_DIR not set: the page is not installed (make install and make deb build it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilven)
set(CPACK_PACKAGE_VERSION ${QUILVEN_VERSION})
set(CPACK_PACKAGE_CONTACT ${MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "quilven loads an 8-bit BMP, or a PNG, JPEG, GIF, WebP or TIFF that it scales
and gives 256 colours, computes a palette blend table and draws the
picture turned and scaled every frame with one of three methods (16.16 fixed
point, incremental single precision, per-pixel floating point), optionally
post-filtered, with the frame rate. It was built for a 486 with a VGA card
under a DOS extender; here it runs on a small emulated PC of its own, in a
window, in a terminal or headless.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as dpkg-shlibdeps finds them (SDL2,
# SDL2_image, libimagequant, giflib, libtiff, X11, Wayland's client library,
# zlib, the C and C++ runtimes).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Its terms (QUILVEN_LICENSE, an SPDX name) are stated by the copyright
# file, as in every Debian package: a package's control file has no field
# for them. The AppStream metadata names them too.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
