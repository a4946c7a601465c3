# Desktop integration files and the Debian package. The programs, manual pages and completions
# install themselves from their folders.
set(OSTREL_APP_ID "net.varlo.Ostrel")
set(OSTREL_DESKTOP_DIR "${PROJECT_SOURCE_DIR}/data/desktop")

if(OSTREL_WITH_QT)
  install(FILES "${OSTREL_DESKTOP_DIR}/${OSTREL_APP_ID}.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${OSTREL_DESKTOP_DIR}/${OSTREL_APP_ID}.metainfo.xml"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  install(FILES "${OSTREL_DESKTOP_DIR}/icons/${OSTREL_APP_ID}.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  foreach(size 16 24 32 48 64 128 256 512)
    install(FILES "${OSTREL_DESKTOP_DIR}/icons/${OSTREL_APP_ID}-${size}.png"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
      RENAME "${OSTREL_APP_ID}.png")
  endforeach()
endif()
set(OSTREL_DEBIAN_DIR "${PROJECT_SOURCE_DIR}/cmake/debian")
install(FILES "${OSTREL_DEBIAN_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/changelog.gz"
  COMMAND gzip -9n -c "${OSTREL_DEBIAN_DIR}/changelog" > "${PROJECT_BINARY_DIR}/changelog.gz"
  DEPENDS "${OSTREL_DEBIAN_DIR}/changelog")
add_custom_target(ostrel_changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/changelog.gz")
install(FILES "${PROJECT_BINARY_DIR}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# cpack -G DEB (tools/package): dependencies come from the binaries' shared libraries.
set(CPACK_PACKAGE_NAME "ostrel")
set(CPACK_PACKAGE_VENDOR "Ostrel developers")
set(OSTREL_PACKAGE_CONTACT "Ostrel developers <ostrel@varlo.net>" CACHE STRING
  "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${OSTREL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "discover and describe the devices of a local network")
set(CPACK_PACKAGE_DESCRIPTION
  "Ostrel probes every address of an IPv4 range concurrently (ICMP echo,
NetBIOS node status, reverse DNS, TCP ports, ARP with the network card's
vendor) and keeps the hosts that answer in a device list that can be
sorted, inspected, saved as CSV and printed. It comes as a Qt window
(ostrel) and a command line (ostrel-cli) that drive the same scan engine.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# setcap in the post-install step; the icon theme and desktop caches are refreshed by triggers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${OSTREL_DEBIAN_DIR}/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
