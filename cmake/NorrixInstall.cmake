# cmake --install: the headers under include/norrix/ in the tree's own layout
# (so "engine/scene/entity.h" reads the same inside and outside the tree), the
# static libraries, the CMake package Norrix and norrix.pc.
include(CMakePackageConfigHelpers)

set(norrix_libraries platform geometry engine)
if(TARGET importer)
  list(APPEND norrix_libraries importer)
endif()
foreach(library ${norrix_libraries})
  # Installed beside other libraries, "libengine.a" would say nothing.
  set_target_properties(${library} PROPERTIES OUTPUT_NAME norrix_${library})
endforeach()

install(TARGETS ${norrix_libraries} EXPORT NorrixTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY engine platform collision app
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/norrix
        FILES_MATCHING PATTERN "*.h")

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Norrix)
install(EXPORT NorrixTargets NAMESPACE Norrix:: DESTINATION ${package_dir})
configure_package_config_file(cmake/NorrixConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/NorrixConfig.cmake
                              INSTALL_DESTINATION ${package_dir})
# 0.x: a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/NorrixConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/NorrixConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/NorrixConfigVersion.cmake
              cmake/NorrixDependencies.cmake
        DESTINATION ${package_dir})

# pkg-config finds the file where it is installed; the prefix is read from there.
file(RELATIVE_PATH pc_prefix_from_pcfiledir /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" pc_prefix_from_pcfiledir "${pc_prefix_from_pcfiledir}")
configure_file(cmake/norrix.pc.in ${CMAKE_CURRENT_BINARY_DIR}/norrix.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/norrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
