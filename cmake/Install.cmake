# The installed tree, the same under /usr, /opt/velmo or an unpacked package: programs in bin/, the
# plug-in and the workbench's libraries in lib/velmo/, the data in share/velmo/. InstallLayout
# (workbench/services/files) finds lib/velmo and share/velmo relative to bin/, and every RUNPATH is
# relative to the file that carries it.
if(NOT TARGET velmo OR NOT TARGET velmoVORN OR NOT TARGET vorn-sim)
  return()
endif()

set(velmo_install_libdir lib/velmo)
set(velmo_install_datadir share/velmo)
set(velmo_libraries velmo_workbench velmo_app_support velmo_run velmo_inspection velmo_controls velmo_framework
    velmo_services_common velmo_services_files velmo_services_xml velmo_services_errors
    velmo_services_language velmo_services_report velmo_services_comms velmo_services_utility
    velmo_automation velmo_registry velmo_windowing velmoVORN)
if(TARGET velmo_history)
  list(APPEND velmo_libraries velmo_history)
endif()

set_target_properties(velmo PROPERTIES INSTALL_RPATH "$ORIGIN/../${velmo_install_libdir}")
set_target_properties(${velmo_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS velmo vorn-sim RUNTIME DESTINATION bin)
# Libraries are loaded, not run: no execute bits.
install(TARGETS ${velmo_libraries} LIBRARY DESTINATION ${velmo_install_libdir}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Language files, standards, template data, simulator scenarios and example procedures, laid out
# as in examples/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${velmo_install_datadir})

# The simulator's scenario format, which its manual page names.
install(FILES ${PROJECT_SOURCE_DIR}/simulator/SCENARIO.md DESTINATION share/doc/velmo)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmo.bash-completion
        DESTINATION share/bash-completion/completions RENAME velmo)

# Manual pages made from the programs' help texts. Running the programs belongs to normal builds
# only: a sanitizer build would report on them at build time.
if(NOT VELMO_SANITIZE)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  set(manpage ${PROJECT_SOURCE_DIR}/scripts/manpage)
  add_custom_command(
    OUTPUT ${man_dir}/velmo.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ${manpage} $<TARGET_FILE:velmo> velmo ${PROJECT_VERSION}
            "the Velmo workbench with the VORN plug-in" --groups
            --extra ${PROJECT_SOURCE_DIR}/packaging/velmo.man-extra > ${man_dir}/velmo.1
    COMMAND gzip -9nf ${man_dir}/velmo.1
    DEPENDS velmo ${manpage} ${PROJECT_SOURCE_DIR}/packaging/velmo.man-extra
    VERBATIM)
  add_custom_command(
    OUTPUT ${man_dir}/vorn-sim.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${manpage} $<TARGET_FILE:vorn-sim> vorn-sim ${PROJECT_VERSION} "a simulated VORN tester on a serial line"
            --extra ${PROJECT_SOURCE_DIR}/packaging/vorn-sim.man-extra > ${man_dir}/vorn-sim.1
    COMMAND gzip -9nf ${man_dir}/vorn-sim.1
    DEPENDS vorn-sim ${manpage} ${PROJECT_SOURCE_DIR}/packaging/vorn-sim.man-extra
    VERBATIM)
  add_custom_target(manpages ALL DEPENDS ${man_dir}/velmo.1.gz ${man_dir}/vorn-sim.1.gz)
  install(FILES ${man_dir}/velmo.1.gz ${man_dir}/vorn-sim.1.gz DESTINATION share/man/man1)
endif()
