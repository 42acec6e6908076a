# Compiles a probe with the very command line of a source of each package
# and of the demo program (from compile_commands.json): none of them may see
# the private Qt bridge, as an outside host using the installed package
# cannot, while the control library's own sources do.
#   cmake -DCOMPILE_COMMANDS=... -DSOURCE_DIR=... -DWORK_DIR=... -P BridgeIsPrivate.cmake

set(private_headers "controls/QtBridge.h" "backends/WindowBridge.h")
set(packages file_handling source_text splitter filter_combo memo colour_list)
# Folders of host programs, whose sources lie in the folder itself.
set(hosts tools/qxdemo)

file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The command that compiles the first source in folder whose name matches
# name (a regular expression), as a list.
function(command_for folder name out_command out_dir)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file MATCHES "^${SOURCE_DIR}/${folder}/${name}\\.cpp$")
      string(JSON command GET "${commands}" ${i} command)
      string(JSON dir GET "${commands}" ${i} directory)
      separate_arguments(command UNIX_COMMAND "${command}")
      set(${out_command} "${command}" PARENT_SCOPE)
      set(${out_dir} "${dir}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no compile command for a source of ${folder}")
endfunction()

# Compiles probe with the flags of folder's command instead of its source.
function(compile_probe folder name probe out_result out_output)
  command_for(${folder} ${name} command dir)
  set(args "")
  set(skip FALSE)
  foreach(arg IN LISTS command)
    if(skip)
      set(skip FALSE)
    elseif(arg MATCHES "^-(o|c|MT|MF)$")
      set(skip TRUE)
    elseif(NOT arg MATCHES "^-MD$")
      list(APPEND args "${arg}")
    endif()
  endforeach()
  execute_process(COMMAND ${args} -fsyntax-only "${probe}" WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(hidden "${WORK_DIR}/bridge_hidden.cpp")
set(seen "${WORK_DIR}/bridge_seen.cpp")
set(hidden_text "")
set(seen_text "")
foreach(header IN LISTS private_headers)
  string(APPEND hidden_text "#if __has_include(\"${header}\")\n#error \"${header} is visible\"\n#endif\n")
  string(APPEND seen_text "#if !__has_include(\"${header}\")\n#error \"${header} is not visible\"\n#endif\n")
endforeach()
# The public control headers stay usable where the package sees them.
file(WRITE "${hidden}"
  "${hidden_text}#if __has_include(\"controls/Controls.h\")\n#include \"controls/Controls.h\"\n#endif\n"
  "int main() { return 0; }\n")
file(WRITE "${seen}" "${seen_text}int main() { return 0; }\n")

set(failures "")
# A unit of the control library itself (some units of its folder, such as URL
# finding, are built apart without Qt).
compile_probe(platform/controls/src Control "${seen}" result output)
if(NOT result EQUAL 0)
  string(APPEND failures "platform/controls does not see its own bridge:\n${output}\n")
endif()
foreach(package IN LISTS packages)
  compile_probe(${package}/src "[^/]+" "${hidden}" result output)
  if(NOT result EQUAL 0)
    string(APPEND failures "${package}:\n${output}\n")
  endif()
endforeach()
foreach(host IN LISTS hosts)
  compile_probe(${host} "[^/]+" "${hidden}" result output)
  if(NOT result EQUAL 0)
    string(APPEND failures "${host}:\n${output}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "no package and no host program sees ${private_headers}")
