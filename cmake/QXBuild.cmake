# Common compile settings and helpers for the project's libraries and tests.

add_library(qx_warnings INTERFACE)
target_compile_options(qx_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# GCC 12 at -O3 reports overlapping copies inside std::string concatenation
# that cannot happen (a known false positive of -Wrestrict).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(qx_warnings INTERFACE -Wno-restrict)
endif()
if(QX_WARNINGS_AS_ERRORS)
  target_compile_options(qx_warnings INTERFACE -Werror)
endif()

if(QX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QX_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# qx_add_library(name SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ... INCLUDE dir
#                [PRIVATE_INCLUDE dir] [LOAD_TIME_LIBS ...])
# A shared library whose public headers live in the INCLUDE folder; the
# library and those headers are installed and exported (see QXInstall).
# Headers in PRIVATE_INCLUDE are seen by the library's own sources only.
# LOAD_TIME_LIBS are libraries that must load with this one although it may
# call nothing in them; the library then keeps a NEEDED entry for everything
# it links, which the toolchain's default --as-needed would drop.
function(qx_add_library name)
  cmake_parse_arguments(ARG "" "INCLUDE;PRIVATE_INCLUDE" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;LOAD_TIME_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${ARG_INCLUDE}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qx>)
  if(ARG_PRIVATE_INCLUDE)
    target_include_directories(${name} PRIVATE ${ARG_PRIVATE_INCLUDE})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE $<BUILD_INTERFACE:qx_warnings> ${ARG_PRIVATE_LIBS}
    ${ARG_LOAD_TIME_LIBS})
  if(ARG_LOAD_TIME_LIBS)
    target_link_options(${name} PRIVATE "LINKER:--no-as-needed")
  endif()
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  set_property(GLOBAL APPEND PROPERTY QX_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY QX_HEADER_DIRS ${ARG_INCLUDE})
endfunction()

# qx_add_test(prefix name SOURCES ... LIBS ... [QT] [TIMEOUT seconds])
# One GoogleTest executable; every CTest name begins with "<prefix>.".
# TIMEOUT bounds each test, so that a scan gone quadratic shows as a failure.
function(qx_add_test prefix name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qx_warnings ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set(props "")
  if(ARG_TIMEOUT)
    list(APPEND props TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_QT)
    # The offscreen platform takes its fonts from fontconfig, as the tools do.
    list(APPEND props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  if(props)
    set(props PROPERTIES ${props})
  endif()
  # Parameterised cases are named by their rows (RowName.h), not by the printed
  # values, which may hold addresses and run to hundreds of columns.
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 ${props})
endfunction()

# qx_embed_resources(target NAMESPACE ns HEADER name.h FILES a.xpm ...)
# Compiles the files into the target: `#include "name.h"` declares each as
# `const std::string_view ns::<file name without extension>`.
set(QX_EMBED_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)
function(qx_embed_resources target)
  cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "FILES" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  get_filename_component(stem ${ARG_HEADER} NAME_WE)
  set(header ${dir}/${ARG_HEADER})
  set(source ${dir}/${stem}.cpp)
  set(files "")
  foreach(file ${ARG_FILES})
    get_filename_component(path ${file} ABSOLUTE)
    list(APPEND files ${path})
  endforeach()
  string(REPLACE ";" "$<SEMICOLON>" file_list "${files}")
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DOUT_HEADER=${header} -DOUT_SOURCE=${source} -DNAMESPACE=${ARG_NAMESPACE}
            "-DFILES=${file_list}" -P ${QX_EMBED_RESOURCES_SCRIPT}
    DEPENDS ${files} ${QX_EMBED_RESOURCES_SCRIPT}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header} ${source})
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
