# Installation and the Debian package (cpack -G DEB, scripts/package.sh).
#
# The program folder is /opt/vardum-jxt: the programs with the files they
# expect beside them (the shipped pictures and category file, "CoNowego.txt",
# the schema scripts of init-db). It belongs to root and is read-only to
# users; what the station writes goes to the user's folders (settings in
# ~/.config/vardum, data in ~/.local/share/Kelvarro/vardum.jxt, the
# connection file that init-db writes in ~/.config/vardum). The programs are
# linked into /usr/bin and the station has a desktop entry.
set(VARDUM_PROGRAM_FOLDER opt/vardum-jxt)
set(_programs vardum-jxt vardum-jxt-admin vardum-jxt-sim-printer vardum-jxt-sim-terminal)
foreach(p IN LISTS _programs)
  if(TARGET ${p})
    install(TARGETS ${p} RUNTIME DESTINATION ${VARDUM_PROGRAM_FOLDER})
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin\")
      execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink /${VARDUM_PROGRAM_FOLDER}/${p}
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/${p}\")")
  endif()
endforeach()
# The shipped files as the build left them beside the programs (pictures
# drawn at build time included).
install(DIRECTORY ${VARDUM_BIN_DIR}/IKONKI ${VARDUM_BIN_DIR}/STOLIKI DESTINATION ${VARDUM_PROGRAM_FOLDER})
install(FILES ${CMAKE_SOURCE_DIR}/data/shipped/CoNowego.txt ${CMAKE_SOURCE_DIR}/data/shipped/vardum.jxtSK.ini
        DESTINATION ${VARDUM_PROGRAM_FOLDER})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/db/schema/ DESTINATION ${VARDUM_PROGRAM_FOLDER}/schema)
install(FILES ${CMAKE_SOURCE_DIR}/data/package/vardum-jxt.desktop DESTINATION usr/share/applications)

set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGE_NAME vardum-jxt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvarro <pomoc@kelvarro.pl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stanowisko sprzedaży vardum.jxt (POS dla uzdrowisk)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Shared libraries give their Debian packages (dpkg-shlibdeps); what is
# loaded at run time is named here: the embedded Firebird engine, the Qt
# platform plugins and the font the windows ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, qt6-qpa-plugins, fonts-dejavu-core")
# The programs go without their debugging information (a build with it is
# twenty times the size).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_GENERATOR DEB)
include(CPack)
