# Copies the platform's support files (line types, hatch patterns) next to the
# programs, into <build>/bin/support, where kxp::FindSupportFile finds them.
set(KX_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ziviso.lin
  ${CMAKE_CURRENT_LIST_DIR}/ziviso.pat)
set(KX_SUPPORT_OUTPUTS)
foreach(src ${KX_SUPPORT_SOURCES})
  get_filename_component(name ${src} NAME)
  add_custom_command(OUTPUT ${KX_OUT}/support/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KX_OUT}/support
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${KX_OUT}/support/${name}
    DEPENDS ${src}
    COMMENT "Copying support file ${name}")
  list(APPEND KX_SUPPORT_OUTPUTS ${KX_OUT}/support/${name})
endforeach()
add_custom_target(kx_support_files ALL DEPENDS ${KX_SUPPORT_OUTPUTS})
# Everything that uses the database library may look for the files.
if(TARGET kxp_db)
  add_dependencies(kxp_db kx_support_files)
endif()
