# Installs every library made with qx_add_library, its headers under
# include/qx, the tools, and an exported package: find_package(QXComponents)
# gives one imported target QX::<library> per library.
include(CMakePackageConfigHelpers)

get_property(qx_libs GLOBAL PROPERTY QX_LIBRARIES)
get_property(qx_header_dirs GLOBAL PROPERTY QX_HEADER_DIRS)
list(REMOVE_DUPLICATES qx_header_dirs)

install(TARGETS ${qx_libs} EXPORT QXComponentsTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qx)

foreach(dir ${qx_header_dirs})
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qx
    FILES_MATCHING PATTERN "*.h"
    PATTERN "examples" EXCLUDE)
endforeach()

set(qx_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/QXComponents)
install(EXPORT QXComponentsTargets NAMESPACE QX:: DESTINATION ${qx_config_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QXComponentsConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfig.cmake
  INSTALL_DESTINATION ${qx_config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfigVersion.cmake
  DESTINATION ${qx_config_dir})
