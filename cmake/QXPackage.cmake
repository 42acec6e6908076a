# Debian packages of the install, one per install component, made by CPack:
#   cmake --preset package && cmake --build --preset package && cpack --preset package
# The install rules name their component (see QXInstall and tools/); every
# file `cmake --install` puts down lands in one of these packages.
#   libraries  libqxcomponents<major>  the shared libraries
#   dev        libqxcomponents-dev     headers, link names, CMake package, pkg-config files
#   qx         qx                      the command line and its text module
#   qxdemo     qxdemo                  the corpus browser, its desktop file, icon and sample corpus
#   python     python3-qxcomponents    the Python module
# dpkg-shlibdeps derives each package's dependencies on Debian's libraries
# from what its binaries load; the project's own packages depend on each
# other at the exact version built.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qxcomponents)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QX components maintainers <maintainers@qx-components.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# dpkg-shlibdeps finds the project's own libraries in the build tree; the
# packages name them through their component dependencies below.
get_property(qx_deb_libs GLOBAL PROPERTY QX_LIBRARIES)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(lib ${qx_deb_libs})
  get_target_property(dir ${lib} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(qx_deb_libraries libqxcomponents${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_NAME ${qx_deb_libraries})
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBRARIES_DESCRIPTION "QX components: shared libraries
The run-time library, the file and folder iterator with favourites, the
file chunker and restorer, the file comparer, the source-text loader and
rich edits, the buttoned splitter, the keyword-colouring memo, the
file-filter combo box and the colour list box.")
# A shlibs file, so that packages built against these libraries get their
# dependency from dpkg-shlibdeps too.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# dpkg runs ldconfig once after all packages of a run are in place.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/deb/libraries/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/deb/libraries/triggers)
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# A host built with the CMake package or pkg-config finds what the files name:
# Qt for the visual libraries, and the pkg-config files of the libraries
# they link privately (see QXPkgConfig).
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libqxcomponents-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev, libicu-dev, libzip-dev, zlib1g-dev, pkgconf | pkg-config")
set(CPACK_COMPONENT_DEV_DEPENDS libraries)
set(CPACK_COMPONENT_DEV_DESCRIPTION "QX components: development files
Headers, link names, the CMake package (find_package(QXComponents)) and
pkg-config files of the QX component libraries.")

set(CPACK_DEBIAN_QX_PACKAGE_NAME qx)
set(CPACK_DEBIAN_QX_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_QX_DEPENDS libraries)
set(CPACK_COMPONENT_QX_DESCRIPTION "Command line of the QX components
qx lists folders and zips with favourites, chunks and restores files,
compares files, shows a source text with its markup greyed and keywords
highlighted, and enciphers files.")

set(CPACK_DEBIAN_QXDEMO_PACKAGE_NAME qxdemo)
set(CPACK_DEBIAN_QXDEMO_PACKAGE_SECTION text)
set(CPACK_COMPONENT_QXDEMO_DEPENDS libraries)
set(CPACK_COMPONENT_QXDEMO_DESCRIPTION "Corpus browser built from the QX components
A desktop program that lists the texts of a folder, shows them with their
markup greyed and keywords highlighted, and prints them. A small sample
corpus in several languages comes with it.")

set(qx_deb_components libraries dev qx qxdemo)

# The module loads into the one interpreter it was built for (its file name
# says which: _qxcomponents.cpython-311-...).
if(TARGET _qxcomponents)
  get_target_property(qx_python_suffix _qxcomponents SUFFIX)
  if(NOT qx_python_suffix MATCHES "^\\.cpython-([0-9])([0-9]+)-")
    message(FATAL_ERROR "QXPackage.cmake: cannot tell the Python version from the module suffix '${qx_python_suffix}'")
  endif()
  set(qx_python_version ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
  math(EXPR qx_python_next "${CMAKE_MATCH_2} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-qxcomponents)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${qx_python_version}~), python3 (<< ${CMAKE_MATCH_1}.${qx_python_next})")
  set(CPACK_COMPONENT_PYTHON_DEPENDS libraries)
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python module of the non-visual QX components
qxcomponents walks folders and zips, loads source texts in their code
pages, chunks and restores files and compares them; it loads no Qt.")
  list(APPEND qx_deb_components python)
  # Debian's interpreter looks in /usr/lib/python3/dist-packages, not in the
  # site folder a /usr prefix gives by default (which lies under /usr/local).
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND NOT QX_PYTHON_INSTALL_DIR STREQUAL "lib/python3/dist-packages")
    message(WARNING "The Python module goes to /usr/${QX_PYTHON_INSTALL_DIR}; a Debian package puts it in "
      "/usr/lib/python3/dist-packages: configure with the package preset, or set QX_PYTHON_INSTALL_DIR so")
  endif()
endif()
set(CPACK_COMPONENTS_ALL ${qx_deb_components})

include(CPack)
