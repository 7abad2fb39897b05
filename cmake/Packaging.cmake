# The Debian package: `cmake --build build --target package` writes
# zampo-rastreabilidade_<version>_<arch>.deb with the plug-in, zampo-host (which
# also builds the demo plant) and the schema scripts in the usual places:
#   /usr/bin/zampo-host
#   /usr/lib/<triplet>/zampo/libzampo_rastreabilidade.so
#   /usr/share/zampo/schema/...            the scripts (the library carries its own copy)
#   /usr/share/zampo/zampo.conf.example    the settings file to copy to /etc/zampo/zampo.conf
# Run-time dependencies: the shared libraries it links (dpkg-shlibdeps), plus the
# Qt SQL drivers it loads by name and libssl3 (EcoTrace over https, through cpp-httplib).

install(TARGETS zampo-host RUNTIME DESTINATION bin)
install(TARGETS zampo_rastreabilidade LIBRARY DESTINATION ${ZAMPO_INSTALL_PLUGINDIR})
install(DIRECTORY db/schema/ DESTINATION share/zampo/schema)
install(FILES packaging/zampo.conf.example DESTINATION share/zampo)
install(FILES README.md DESTINATION share/doc/zampo-rastreabilidade)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zampo-rastreabilidade)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe do ponto de controle <rastreabilidade@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ponto de Controle da Rastreabilidade #1 (plug-in do ERP e zampo-host)")
set(CPACK_PACKAGE_DESCRIPTION
    "The traceability control point #1 of a beef slaughter line: the plug-in library the ERP loads,\n"
    "zampo-host (the stand-in host, schema tool and demo plant generator) and the schema scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libssl3")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client, cups")
include(CPack)
