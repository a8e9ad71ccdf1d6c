# A release setting holds for the configure run it is given to only, and a
# module already built is built again with it: configures and builds one
# scratch build folder three times (the first release, a new release date,
# the first release again) and checks each time the version header the
# variometer is built from and the version resource of the vario10.gau
# then built (its FileVersion string and fixed FileVersion numbers).
#
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> [-DGENERATOR=Ninja]
#         -P release_settings_reset.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED GENERATOR)
  set(GENERATOR Ninja)
endif()
file(REMOVE_RECURSE ${WORK_DIR})

# The UTF-16LE bytes of `text` in hex, as file(READ ... HEX) shows them.
function(utf16_hex text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${out} ${hex} PARENT_SCOPE)
endfunction()

function(configure_and_check want fixed_ms fixed_ls)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake ${ARGN}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure ${ARGN} failed: ${errors}")
  endif()
  file(STRINGS ${WORK_DIR}/gauges/vario10_version.h line REGEX "VERSION_STRING")
  if(NOT line MATCHES "\"${want}\"")
    message(FATAL_ERROR "configure ${ARGN}: vario10 is versioned '${line}', want \"${want}\"")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target vario10
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "build after configure ${ARGN} failed: ${output}")
  endif()
  # The module's version resource: the FileVersion string, and the fixed
  # numbers after VS_FIXEDFILEINFO's signature 0xFEEF04BD and its version.
  file(READ ${WORK_DIR}/modules/vario10.gau module HEX)
  utf16_hex("FileVersion" key)
  utf16_hex("${want}" value)
  if(NOT module MATCHES "${key}0000(0000)?${value}0000")
    message(FATAL_ERROR "configure ${ARGN}: the rebuilt vario10.gau has no FileVersion \"${want}\"")
  endif()
  if(NOT module MATCHES "bd04effe00000100${fixed_ms}${fixed_ls}")
    message(FATAL_ERROR "configure ${ARGN}: the rebuilt vario10.gau's fixed FileVersion is not "
                        "${fixed_ms} ${fixed_ls} (little-endian words)")
  endif()
endfunction()

# 20.02.99 is 20.2.0.99: 0x00140002 0x00000063; 05.01.27 is 5.1.0.27.
configure_and_check("20.02.99" 02001400 63000000)  # built once at the first release
configure_and_check("05.01.27" 01000500 1b000000 -DVARIO10_RELEASE_DATE=2027-01-05)
configure_and_check("20.02.99" 02001400 63000000)  # the setting is not given again: the default
file(REMOVE_RECURSE ${WORK_DIR})
