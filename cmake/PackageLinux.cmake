# The Debian package of the Linux program: quillmere and its help page in /usr/lib/quillmere
# (the program finds the page beside itself), a link in /usr/bin, the desktop entry, the icon
# in the freedesktop icon theme and the manual page. scripts/package-linux runs CPack on the
# release build.
set(QM_LINUX_RESOURCES ${CMAKE_SOURCE_DIR}/resources/linux)

install(FILES ${CMAKE_SOURCE_DIR}/resources/help/Quillmere-help.html
        DESTINATION lib/quillmere COMPONENT quillmere)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package-linux)
file(CREATE_LINK ../lib/quillmere/quillmere ${CMAKE_BINARY_DIR}/package-linux/quillmere SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package-linux/quillmere DESTINATION bin COMPONENT quillmere)
install(FILES ${QM_LINUX_RESOURCES}/quillmere.desktop
        DESTINATION share/applications COMPONENT quillmere)
foreach(size 16 32 48)
  install(FILES ${QM_LINUX_RESOURCES}/quillmere-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME quillmere.png
          COMPONENT quillmere)
endforeach()
# Debian keeps manual pages compressed.
set(QM_MAN_PAGE ${CMAKE_BINARY_DIR}/package-linux/quillmere.1.gz)
add_custom_command(
  OUTPUT ${QM_MAN_PAGE}
  COMMAND gzip -9nc ${QM_LINUX_RESOURCES}/quillmere.1 > ${QM_MAN_PAGE}
  DEPENDS ${QM_LINUX_RESOURCES}/quillmere.1
  VERBATIM)
add_custom_target(quillmere_man_page ALL DEPENDS ${QM_MAN_PAGE})
install(FILES ${QM_MAN_PAGE} DESTINATION share/man/man1 COMPONENT quillmere)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION 6.1)
set(CPACK_PACKAGE_CONTACT "Quillmere maintainers <maintainers@quillmere.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "assistant for the Quillmere tile-matching game in a web browser")
# CPack puts the summary line first; this is the long description after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrin Velko finds the browser window that shows the game, reads the board\n from its pixels, shows hints in a small window and can play by itself.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL quillmere)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};quillmere;/")
set(CPACK_DEBIAN_FILE_NAME quillmere_6.1_amd64.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries from dpkg-shlibdeps; what the program runs at run time by name besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils, xdg-user-dirs")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "chromium | firefox-esr, pulseaudio-utils | alsa-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "trayer | stalonetray, zenity")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/build/package)
include(CPack)
