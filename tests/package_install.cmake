# INSTALL.BAT and UNINSTALL.BAT of the release package, run by Wine's cmd
# on a throwaway simulator folder:
#
#   cmake -DZIP_FILE=<dist/NAME.zip> -DUNZIP=<unzip> -DWINE=<wine>
#         -DWORK_DIR=<scratch folder> -P package_install.cmake
#
# The package is unpacked with unzip and the batch files are run in its
# folder, as README.TXT tells a pilot to. Every run is compared with the
# whole scratch tree before it, file names and bytes:
# - each refusal says why and leaves the tree as it was;
# - after an install the four modules and the kit's two files are in
#   place, equal to the package's, the backup equals the old panel file
#   for file, and nothing else has changed;
# - after an uninstall the tree equals the tree before the install.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/script_checks.cmake)
require_variables(ZIP_FILE UNZIP WINE WORK_DIR)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
execute_process(COMMAND ${UNZIP} -q ${ZIP_FILE} -d ${WORK_DIR}/unpacked RESULT_VARIABLE result)
get_filename_component(name ${ZIP_FILE} NAME_WE)
set(package ${WORK_DIR}/unpacked/${name})
if(NOT result EQUAL 0 OR NOT EXISTS ${package}/INSTALL.BAT)
  message(FATAL_ERROR "unzip of ${ZIP_FILE} failed (${result})")
endif()

# The simulator's folder: its own program, a gauge of another aircraft,
# the glider with a panel of three files and a file beside the panel, an
# aircraft with an empty panel folder and one with none.
set(sim ${WORK_DIR}/sim)
function(put path content)
  file(WRITE ${sim}/${path} "${content}")
endfunction()
put(FLTSIM98.EXE "not a program")
put(Gauges/c182.gau "another aircraft's gauge")
put(Aircraft/GLIDER/glider.air "the glider's flight model")
put(Aircraft/GLIDER/Panel/panel.cfg "[Window00]\r\nfile=stock.bmp\r\n")
put(Aircraft/GLIDER/Panel/panel.bmp "BM the stock panel's picture")
put(Aircraft/GLIDER/Panel/stock.bmp "BM another picture of the stock panel")
# Read-only, as files copied from a CD may be (Wine's read-only mark is a
# file without write permission).
file(CHMOD ${sim}/Aircraft/GLIDER/Panel/panel.cfg ${sim}/Aircraft/GLIDER/Panel/stock.bmp
     PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
file(MAKE_DIRECTORY ${sim}/Aircraft/EMPTYPNL/Panel ${sim}/Aircraft/NOPANEL)
# A simulator's folder without a Gauges folder, and one that holds one of
# the modules already.
file(WRITE ${WORK_DIR}/nogauges/Aircraft/GLIDER/Panel/panel.cfg "[Window00]\r\n")
file(WRITE ${WORK_DIR}/simgau/Gauges/altimeterkm.gau "an altimeter copied by hand")
file(WRITE ${WORK_DIR}/simgau/Aircraft/GLIDER/Panel/panel.cfg "[Window00]\r\n")

# Every folder and file below DIR, each file with its SHA-256 and its
# permissions (the read-only mark), sorted.
function(snapshot dir out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT entries)
  set(rows "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${dir}/${entry})
      list(APPEND rows "${entry}/")
    else()
      file(SHA256 ${dir}/${entry} hash)
      execute_process(COMMAND stat -c %A ${dir}/${entry} OUTPUT_VARIABLE mode
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      list(APPEND rows "${entry} ${hash} ${mode}")
    endif()
  endforeach()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
windows_path(${sim} SIM)
windows_path(${WORK_DIR} WORK)

# run(BATCH WANT args...): runs BATCH in the package's folder, where WANT
# must match its output; the output is left in run_output.
function(run batch want)
  execute_process(COMMAND ${WINE} cmd /c ${batch} ${ARGN}
    WORKING_DIRECTORY ${run_dir}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  string(REPLACE "\r" "" output "${output}")
  set(run_output "${output}" PARENT_SCOPE)
  if(NOT output MATCHES "${want}")
    message(SEND_ERROR "${batch} ${ARGN} (in ${run_dir}): wanted /${want}/, got:\n${output}${errors}")
    set(run_failed 1 PARENT_SCOPE)
  endif()
endfunction()

# refuses(BATCH WANT args...): a run that must change nothing.
function(refuses batch want)
  snapshot(${WORK_DIR} before)
  set(run_failed 0)
  run(${batch} "${want}" ${ARGN})
  snapshot(${WORK_DIR} after)
  if(NOT before STREQUAL after)
    message(SEND_ERROR "${batch} ${ARGN} changed the tree:\n${run_output}")
    set(run_failed 1)
  endif()
  if(run_failed)
    set(failures_here 1 PARENT_SCOPE)
  else()
    string(REGEX REPLACE "\n.*" "" first "${run_output}")
    string(REPLACE ";" " " arguments "${ARGN}")
    message(STATUS "refused, tree unchanged: ${batch} ${arguments}: ${first}")
  endif()
endfunction()

set(run_dir ${package})
set(failures_here 0)
# batch | what it must say | arguments
refuses(INSTALL.BAT "^Usage: INSTALL SIMFOLDER AIRCRAFT")
refuses(INSTALL.BAT "^Usage: INSTALL SIMFOLDER AIRCRAFT" ${SIM})
refuses(INSTALL.BAT "^Usage: INSTALL SIMFOLDER AIRCRAFT" ${SIM} GLIDER THIRD)
refuses(INSTALL.BAT "^INSTALL: there is no folder [^ ]*nosuch\\. Nothing was changed" ${WORK}\\nosuch GLIDER)
refuses(INSTALL.BAT "^INSTALL: there is no folder [^ ]*nogauges.GAUGES\\." ${WORK}\\nogauges GLIDER)
refuses(INSTALL.BAT "^INSTALL: there is no aircraft folder [^ ]*NOSUCH\\." ${SIM} NOSUCH)
refuses(INSTALL.BAT "^INSTALL: the aircraft has no panel folder" ${SIM} NOPANEL)
refuses(INSTALL.BAT "^INSTALL: the gauges are already in" ${WORK}\\simgau GLIDER)
refuses(UNINSTALL.BAT "^Usage: UNINSTALL SIMFOLDER AIRCRAFT")
refuses(UNINSTALL.BAT "^UNINSTALL: there is no backup [^ ]*PANELBAK.GLIDER:" ${SIM} GLIDER)
refuses(UNINSTALL.BAT "^UNINSTALL: there is no aircraft folder" ${SIM} NOSUCH)
refuses(UNINSTALL.BAT "^UNINSTALL: the aircraft has no panel folder" ${SIM} NOPANEL)
# Run from another folder, it finds no package to install.
set(run_dir ${WORK_DIR})
windows_path(${package}/INSTALL.BAT install_elsewhere)
refuses(${install_elsewhere} "^INSTALL: run me in the package's own folder" ${SIM} GLIDER)
set(run_dir ${package})
math(EXPR failures "${failures} + ${failures_here}")

# A file in the package equals one in the simulator's tree.
function(same package_file sim_file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${package}/${package_file} ${sim}/${sim_file}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(SEND_ERROR "after the install ${sim_file} is not the package's ${package_file}")
    set(failures_here 1 PARENT_SCOPE)
  endif()
endfunction()

# rows_below(ROWS PREFIX out): the rows under PREFIX/, without it.
function(rows_below rows prefix out)
  set(below "")
  foreach(row IN LISTS rows)
    if(row MATCHES "^${prefix}/(.+)$")
      list(APPEND below "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${below}" PARENT_SCOPE)
endfunction()

# install_and_uninstall(AIRCRAFT OTHER): the install for AIRCRAFT, three
# refusals after it (a second install for it and for the aircraft OTHER,
# an uninstall for OTHER), the uninstall and a refusal after that.
function(install_and_uninstall aircraft other)
  set(failures_here 0)
  set(panel Aircraft/${aircraft}/Panel)
  set(run_failed 0)
  snapshot(${sim} before)
  run(INSTALL.BAT "^Installed: the four gauges in" ${SIM} ${aircraft})
  snapshot(${sim} after)
  foreach(module vario10 altimeterkm airbrakelever airspeed160)
    same(Gauges/${module}.gau Gauges/${module}.gau)
  endforeach()
  same(Panel/panel.cfg ${panel}/panel.cfg)
  same(Panel/panel.bmp ${panel}/panel.bmp)
  # Without a read-only mark left over from the old files: Windows refuses
  # to copy over a read-only file (Wine's copy does not always).
  foreach(kit_file panel.cfg panel.bmp)
    execute_process(COMMAND stat -c %A ${sim}/${panel}/${kit_file} OUTPUT_VARIABLE mode)
    if(NOT mode MATCHES "^-rw")
      message(SEND_ERROR "after the install ${panel}/${kit_file} is read-only (${mode})")
      set(failures_here 1)
    endif()
  endforeach()
  # The backup is the old panel, file for file.
  rows_below("${before}" "${panel}" old_panel)
  rows_below("${after}" "PANELBAK/${aircraft}" backup)
  if(NOT backup STREQUAL old_panel)
    message(SEND_ERROR "the backup of ${aircraft}'s panel is\n  ${backup}\nwant\n  ${old_panel}")
    set(failures_here 1)
  endif()
  # Nothing else changed: the tree without the installed files and the
  # backup is the tree before without the two replaced files.
  set(untouched_after "")
  foreach(row IN LISTS after)
    if(NOT row MATCHES "^(Gauges/(vario10|altimeterkm|airbrakelever|airspeed160)\\.gau |${panel}/panel\\.(cfg|bmp) |PANELBAK/)")
      list(APPEND untouched_after "${row}")
    endif()
  endforeach()
  set(untouched_before "")
  foreach(row IN LISTS before)
    if(NOT row MATCHES "^${panel}/panel\\.(cfg|bmp) ")
      list(APPEND untouched_before "${row}")
    endif()
  endforeach()
  if(NOT untouched_after STREQUAL untouched_before)
    message(SEND_ERROR "the install of ${aircraft} changed other files:\n  ${untouched_after}\nwant\n  ${untouched_before}")
    set(failures_here 1)
  endif()
  if(NOT failures_here)
    list(LENGTH backup kept)
    message(STATUS "installed for ${aircraft}: 4 modules and 2 kit files equal the package's, backup = old panel (${kept} files)")
  endif()

  refuses(INSTALL.BAT "^INSTALL: a backup already exists in" ${SIM} ${aircraft})
  refuses(INSTALL.BAT "^INSTALL: a backup already exists in" ${SIM} ${other})
  refuses(UNINSTALL.BAT "^UNINSTALL: there is no backup" ${SIM} ${other})

  run(UNINSTALL.BAT "^Uninstalled: the old panel is back in" ${SIM} ${aircraft})
  snapshot(${sim} restored)
  if(run_failed)
    set(failures_here 1)
  endif()
  if(NOT restored STREQUAL before)
    message(SEND_ERROR "after the uninstall of ${aircraft} the tree is\n  ${restored}\nwant\n  ${before}")
    set(failures_here 1)
  else()
    list(LENGTH before entries)
    message(STATUS "uninstalled ${aircraft}: the tree equals the tree before the install (${entries} entries)")
  endif()
  refuses(UNINSTALL.BAT "^UNINSTALL: there is no backup" ${SIM} ${aircraft})
  set(failures_here ${failures_here} PARENT_SCOPE)
endfunction()

# The glider's panel of three files; then a panel folder with no file at all.
install_and_uninstall(GLIDER EMPTYPNL)
math(EXPR failures "${failures} + ${failures_here}")
install_and_uninstall(EMPTYPNL GLIDER)
math(EXPR failures "${failures} + ${failures_here}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} install checks failed (tree kept in ${WORK_DIR})")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
