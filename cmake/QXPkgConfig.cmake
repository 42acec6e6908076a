# A pkg-config file for each installed library, beside the CMake package,
# for hosts built without CMake: `pkg-config --cflags --libs QX6MyFileStuff`.
# The files name the prefix relative to themselves, so an installed tree
# may be moved.
get_property(qx_pc_libs GLOBAL PROPERTY QX_LIBRARIES)
set(qx_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH qx_pc_to_prefix /${qx_pc_dir} /)

# The pkg-config names of the packages outside the project that the
# libraries link; others (Cups) have no pkg-config file and are left out.
set(qx_pc_name_ICU::uc icu-uc)
set(qx_pc_name_ICU::i18n icu-i18n)
set(qx_pc_name_PkgConfig::LIBZIP libzip)
set(qx_pc_name_ZLIB::ZLIB zlib)
set(qx_pc_name_Qt6::Core Qt6Core)
set(qx_pc_name_Qt6::Gui Qt6Gui)
set(qx_pc_name_Qt6::Widgets Qt6Widgets)
set(qx_pc_name_Qt6::PrintSupport Qt6PrintSupport)

# The pkg-config names of what target links in that way (LINK_LIBRARIES or
# INTERFACE_LINK_LIBRARIES).
function(qx_pc_requires target property out)
  get_target_property(links ${target} ${property})
  set(names "")
  foreach(item IN LISTS links)
    string(REGEX REPLACE "^\\$<(BUILD_INTERFACE|LINK_ONLY):(.*)>$" "\\2" item "${item}")
    if(item IN_LIST qx_pc_libs)
      list(APPEND names ${item})
    elseif(DEFINED qx_pc_name_${item})
      list(APPEND names ${qx_pc_name_${item}})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  string(REPLACE ";" ", " names "${names}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

foreach(lib ${qx_pc_libs})
  qx_pc_requires(${lib} INTERFACE_LINK_LIBRARIES requires)
  qx_pc_requires(${lib} LINK_LIBRARIES all)
  # The private ones only: pkg-config takes their flags, the linker needs them not.
  string(REPLACE ", " ";" all "${all}")
  string(REPLACE ", " ";" public "${requires}")
  list(REMOVE_ITEM all ${public})
  string(REPLACE ";" ", " private "${all}")
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${lib}.pc CONTENT
"prefix=\${pcfiledir}/${qx_pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: ${lib}
Description: ${lib}, a library of the QX components
Version: ${PROJECT_VERSION}
Requires: ${requires}
Requires.private: ${private}
Cflags: -I\${includedir}/qx
Libs: -L\${libdir} -l$<TARGET_FILE_BASE_NAME:${lib}>
")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/${lib}.pc DESTINATION ${qx_pc_dir} COMPONENT dev)
endforeach()
