# Installs every library made with qx_add_library (install component
# "libraries"), its headers under include/qx, an exported package and the
# pkg-config files (component "dev"): find_package(QXComponents)
# gives one imported target QX::<library> per library. The libraries that
# need Qt are exported apart from the others, so that a host of the others
# needs no Qt (see QXComponentsConfig.cmake.in).
include(CMakePackageConfigHelpers)

get_property(qx_libs GLOBAL PROPERTY QX_LIBRARIES)
get_property(qx_header_dirs GLOBAL PROPERTY QX_HEADER_DIRS)
list(REMOVE_DUPLICATES qx_header_dirs)

# Whether target links Qt, itself or through the libraries it links.
function(qx_links_qt target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  set(found FALSE)
  foreach(item IN LISTS links)
    string(REGEX REPLACE "^\\$<(BUILD_INTERFACE|LINK_ONLY):(.*)>$" "\\2" item "${item}")
    if(item MATCHES "^Qt6?::")
      set(found TRUE)
    elseif(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        qx_links_qt(${item} found)
      endif()
    endif()
    if(found)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(qx_plain_libs "")
set(QX_QT_LIBRARIES "")
foreach(lib ${qx_libs})
  qx_links_qt(${lib} needs_qt)
  if(needs_qt)
    list(APPEND QX_QT_LIBRARIES ${lib})
  else()
    list(APPEND qx_plain_libs ${lib})
  endif()
endforeach()

foreach(set_and_libs "QXComponentsTargets;${qx_plain_libs}" "QXComponentsQtTargets;${QX_QT_LIBRARIES}")
  list(POP_FRONT set_and_libs export_set)
  install(TARGETS ${set_and_libs} EXPORT ${export_set}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries NAMELINK_COMPONENT dev
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libraries
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qx)
endforeach()

foreach(dir ${qx_header_dirs})
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qx COMPONENT dev
    FILES_MATCHING PATTERN "*.h"
    PATTERN "examples" EXCLUDE)
endforeach()

set(qx_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/QXComponents)
install(EXPORT QXComponentsTargets NAMESPACE QX:: DESTINATION ${qx_config_dir} COMPONENT dev)
install(EXPORT QXComponentsQtTargets NAMESPACE QX:: DESTINATION ${qx_config_dir} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QXComponentsConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfig.cmake
  INSTALL_DESTINATION ${qx_config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/QXComponentsConfigVersion.cmake
  DESTINATION ${qx_config_dir} COMPONENT dev)
include(QXPkgConfig)
