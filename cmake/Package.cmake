# The Debian package of a test station (CPack DEB), made by scripts/package from a built tree:
# the installed tree under /usr, its documentation, and the runtime dependencies that
# dpkg-shlibdeps finds, plus those loaded at run time that it cannot see.
if(NOT TARGET velmo)
  return()
endif()

set(velmo_doc_dir ${CMAKE_BINARY_DIR}/package-doc)
file(MAKE_DIRECTORY ${velmo_doc_dir})
# Debian's changelog of a package built from these sources, dated by SOURCE_DATE_EPOCH when set.
string(TIMESTAMP velmo_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${velmo_doc_dir}/changelog
     "velmo (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * velmoVORN ${PROJECT_VERSION}.\n\n"
     " -- velmoVORN developers <velmo@velmo-vorn.org>  ${velmo_changelog_date}\n")
execute_process(COMMAND gzip -9nf ${velmo_doc_dir}/changelog)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${velmo_doc_dir}/changelog.gz
        DESTINATION share/doc/velmo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "velmoVORN developers <velmo@velmo-vorn.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench and plug-in for the VORN electrical safety tester")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "The velmo program registers the VORN plug-in, installs its template data,\n"
       "shows its catalogue and runs test procedures against a VORN electrical\n"
       "safety tester on a serial line, or against the vorn-sim tester simulator\n"
       "that the package also carries.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${velmo_install_libdir})
# Loaded at run time: the window-system plug-ins of Qt, a font for windows and PDF reports, and Qt's
# SQLite driver for the results history (its PostgreSQL driver for a shared server).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core | fonts-liberation, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
include(CPack)
