# Builds the gauge modules twice from SOURCE_DIR and compares the .gau files
# byte for byte, and with them any other files the build makes.
#
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> [-DGENERATOR=Ninja]
#         [-DMODULES="vario10;altimeterkm;airbrakelever;airspeed160"]
#         [-DEXTRA_TARGETS=<targets>] [-DEXTRA_FILES=<paths in the build folder>]
#         -P reproducible_build.cmake
#
# The two builds differ in everything that must not reach the files: the
# build folder (and the length of its path), SOURCE_DATE_EPOCH, and, when
# faketime is installed, the clock itself. Only the module targets are
# built, without tests. Fails naming every file that differs.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/script_checks.cmake)
require_variables(SOURCE_DIR WORK_DIR)
if(NOT DEFINED GENERATOR)
  set(GENERATOR Ninja)
endif()
if(NOT DEFINED MODULES)
  set(MODULES vario10 altimeterkm airbrakelever airspeed160)
endif()

find_program(FAKETIME faketime)
set(build_a ${WORK_DIR}/a)
set(build_b ${WORK_DIR}/build-with-a-much-longer-folder-name/b)
set(epoch_a 946684800)   # 2000-01-01
set(epoch_b 1735689600)  # 2025-01-01
set(date_a "2001-02-03 04:05:06")
set(date_b "2024-11-12 13:14:15")
file(REMOVE_RECURSE ${WORK_DIR})

function(build_once dir epoch date)
  set(env ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch})
  if(FAKETIME)
    list(APPEND env ${FAKETIME} -f "@${date}")
  endif()
  execute_process(
    COMMAND ${env} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir} -G ${GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake
            -DGAUGES_BUILD_TESTS=OFF
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring ${dir} failed:\n${output}")
  endif()
  execute_process(
    COMMAND ${env} ${CMAKE_COMMAND} --build ${dir} --target ${MODULES} ${EXTRA_TARGETS}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building ${dir} failed:\n${output}")
  endif()
endfunction()

build_once(${build_a} ${epoch_a} "${date_a}")
build_once(${build_b} ${epoch_b} "${date_b}")

set(differ "")
set(files ${EXTRA_FILES})
foreach(module ${MODULES})
  list(APPEND files modules/${module}.gau)
endforeach()
foreach(file ${files})
  set(a ${build_a}/${file})
  set(b ${build_b}/${file})
  foreach(f ${a} ${b})
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "${f} was not built")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    file(SIZE ${a} size_a)
    file(SIZE ${b} size_b)
    file(SHA256 ${a} hash_a)
    file(SHA256 ${b} hash_b)
    string(APPEND differ "\n  ${file}: ${size_a} bytes sha256 ${hash_a}"
                         "\n      vs ${size_b} bytes sha256 ${hash_b}")
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "builds differ (kept in ${WORK_DIR}):${differ}")
endif()
list(LENGTH files count)
message(STATUS "${count} files identical in both builds")
file(REMOVE_RECURSE ${WORK_DIR})
