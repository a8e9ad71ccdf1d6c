# gauge_preview.exe as Windows runs it: its import table names only DLLs
# that Windows itself ships (it is linked -static), and it takes Windows
# paths, run by Wine without the wrapper: a drive-letter module, an output
# on drive C:, a relative output with backslashes, and several --gauges
# folders searched in order, each module's folder said.
#
#   cmake -DPREVIEW=<gauge_preview.exe> -DRUNNER=<scripts/wine-utf8>
#         -DOBJDUMP=<i686-w64-mingw32-objdump> -DMODULES_DIR=<build/modules>
#         -DPANEL_KIT_DIR=<build/panel/Panel> -DWORK_DIR=<scratch>
#         -P preview_on_windows.cmake
cmake_minimum_required(VERSION 3.25)
set(failures "")

# The DLLs of every Windows from 95 (with its C runtime) to 11.
set(system_dlls kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll shell32.dll)
execute_process(COMMAND ${OBJDUMP} -p ${PREVIEW} OUTPUT_VARIABLE headers RESULT_VARIABLE got)
if(NOT got EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PREVIEW} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  string(APPEND failures "\n  no import table found in ${PREVIEW}")
endif()
set(names "")
foreach(line ${imports})
  string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  list(APPEND names ${dll})
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    string(APPEND failures "\n  imports ${dll}, which Windows does not ship")
  endif()
endforeach()
message(STATUS "gauge_preview.exe imports: ${names}")

# Unix path to the Windows path Wine gives it on drive Z:.
function(windows_path unix out)
  string(REPLACE "/" "\\" path "${unix}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/out ${WORK_DIR}/mine ${WORK_DIR}/empty)
windows_path(${MODULES_DIR}/vario10.gau module)
windows_path(${WORK_DIR}/absolute.png absolute)

function(run what)
  execute_process(COMMAND ${RUNNER} ${PREVIEW} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status ${got} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  if(NOT got EQUAL 0)
    set(failures "${failures}\n  ${what}: status ${got}, stderr '${err}'" PARENT_SCOPE)
  endif()
endfunction()

function(expect_png what path)
  if(NOT EXISTS ${path})
    set(failures "${failures}\n  ${what}: no ${path}" PARENT_SCOPE)
    return()
  endif()
  file(READ ${path} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    set(failures "${failures}\n  ${what}: ${path} is no PNG" PARENT_SCOPE)
  endif()
endfunction()

run("a Z: module to a Z: picture" ${module} --set climb=1.5m/s -o ${absolute})
expect_png("a Z: module to a Z: picture" ${WORK_DIR}/absolute.png)

run("a relative Windows output" ${module} -o out\\relative.png)
expect_png("a relative Windows output" ${WORK_DIR}/out/relative.png)

if(DEFINED ENV{WINEPREFIX})
  set(drive_c $ENV{WINEPREFIX}/drive_c/gauge_preview_windows_paths)
  file(REMOVE_RECURSE ${drive_c})
  file(MAKE_DIRECTORY ${drive_c})
  run("an output on C:" ${module} -o C:\\gauge_preview_windows_paths\\c.png)
  expect_png("an output on C:" ${drive_c}/c.png)
  file(REMOVE_RECURSE ${drive_c})
endif()

# Two --gauges folders: the vario from the first, the rest from the second.
file(COPY ${MODULES_DIR}/vario10.gau DESTINATION ${WORK_DIR}/mine)
windows_path(${PANEL_KIT_DIR}/panel.cfg cfg)
windows_path(${WORK_DIR}/mine mine)
windows_path(${WORK_DIR}/empty empty)
windows_path(${MODULES_DIR} modules)
run("two --gauges folders" --panel-cfg ${cfg} --gauges ${mine} --gauges ${modules}
    -o out\\panel.png)
expect_png("two --gauges folders" ${WORK_DIR}/out/panel.png)
foreach(said "vario10 from ${mine}" "altimeterkm from ${modules}" "airbrakelever from ${modules}")
  string(FIND "${out}" "${said}\n" at)
  if(at EQUAL -1)
    string(APPEND failures "\n  two --gauges folders: stdout does not say '${said}': '${out}'")
  endif()
endforeach()
# A module in neither folder: its line names both.
run("a module in no folder" --panel-cfg ${cfg} --gauges ${mine} --gauges ${empty}
    -o out\\unserved.png)
string(FIND "${err}" "altimeterkm.gau: no such file (nor in ${empty})" at)
if(at EQUAL -1)
  string(APPEND failures "\n  a module in no folder: stderr does not name both folders: '${err}'")
endif()

if(failures)
  message(FATAL_ERROR "gauge_preview on Windows paths:${failures}")
endif()
