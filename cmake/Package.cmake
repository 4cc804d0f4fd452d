# The Debian package: `cpack -G DEB` in a Release tree (scripts/package).
# It holds what `cmake --install` lays out under /usr (app/CMakeLists.txt),
# with the Debian documents and the maintainer scripts that tell a running
# udev about the rule.
include(GNUInstallDirs)
set(debian_dir ${PROJECT_SOURCE_DIR}/app/install/debian)

# The changelog of a native package and the manual page, with the project's
# version filled in, compressed as Debian ships them: at most, without a name
# or time stamp.
set(package_doc_dir ${PROJECT_BINARY_DIR}/package-doc)
configure_file(${debian_dir}/changelog.in ${package_doc_dir}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/app/install/dsp-tuner.1.in ${package_doc_dir}/dsp-tuner.1 @ONLY)
execute_process(COMMAND gzip -9nf ${package_doc_dir}/changelog ${package_doc_dir}/dsp-tuner.1
                RESULT_VARIABLE gzip_rc)
if(NOT gzip_rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on the package's changelog and manual page")
endif()
install(FILES ${debian_dir}/copyright ${package_doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dsp-tuner)
install(FILES ${package_doc_dir}/dsp-tuner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The lintian tags the package keeps, each with its reason.
install(FILES ${debian_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME dsp-tuner)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dsp-tuner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tuning program for a car-audio signal processor")
set(CPACK_PACKAGE_DESCRIPTION "Edits the settings of a twelve-channel car-audio signal processor live
over USB: gain, mute, phase, delay and speaker type of each output, the
crossovers, a 31-band equaliser drawn as a curve, link groups, routing and
the processor's six presets. The package installs a udev rule that lets the
user at the seat open the processor.")
set(CPACK_PACKAGE_CONTACT "DSP Tuner developers <dsp-tuner@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface is Chinese first: without a CJK font its texts are boxes. Qt
# runs natively on Wayland only with its Wayland plugin, else through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qtwayland5")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian_dir}/postinst ${debian_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# scripts/package builds it with dpkg-buildflags' hardening flags and fails
# on any lintian tag that app/install/debian/lintian-overrides does not
# explain.
include(CPack)
