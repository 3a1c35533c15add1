# Install rules and the Debian package (included by the top CMakeLists.txt).
#   cmake --install build [--prefix P]      (DESTDIR is honoured)
#   cd build && cpack -G DEB

include(GNUInstallDirs)

# An executable in this folder is an installed program: its settings go to the user's config
# folder, never beside it (see src/app/app_folder.h).
set_property(SOURCE src/app/app_folder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS MOFU_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")

set(MOFU_APP_ID jp.mofu.viewer)
install(TARGETS mofu-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${MOFU_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${MOFU_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES packaging/help/index.html DESTINATION ${CMAKE_INSTALL_DOCDIR}/help)
install(FILES packaging/注意事項.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME mofu-viewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Mofu Viewer developers")
set(CPACK_PACKAGE_CONTACT "Mofu Viewer developers <mofu-viewer@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture viewer hosted by a talking mascot")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop picture viewer hosted by Mofu, a mascot girl who types every result, warning\n\
and question into a speech balloon. The interface is in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the linker cannot see: the libraries the program opens when first needed (libseccomp in
# its reader helper), the picture-format plugins it reads through Qt, the Japanese font of its
# texts and the fonts that metafiles name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcanberra0, libseccomp2, libavif15, libheif1, libjxl0.7, qt6-image-formats-plugins, fonts-ipafont-gothic | fonts-noto-cjk, fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, libcanberra-pulse, sound-theme-freedesktop, xdg-utils")
include(CPack)
