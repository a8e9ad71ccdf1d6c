# A release setting holds for the configure run it is given to only:
# configures a scratch build once with a release date and once without, and
# checks the version header the variometer is built from each time, and the
# version resource of the variometer built after each configure.
#
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> [-DGENERATOR=Ninja]
#         -P release_settings_reset.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED GENERATOR)
  set(GENERATOR Ninja)
endif()
file(REMOVE_RECURSE ${WORK_DIR})

function(configure_and_check want)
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
  # The module built after it carries that version, not the last build's.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target vario10
                  RESULT_VARIABLE result OUTPUT_VARIABLE errors ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building vario10 after configure ${ARGN} failed: ${errors}")
  endif()
  string(HEX "${want}" want_hex)
  string(REGEX REPLACE "(..)" "\\100" want_utf16 "${want_hex}")
  file(READ ${WORK_DIR}/modules/vario10.gau module HEX)
  # "FileVersion" in UTF-16LE, its zero, padding, then the value and its zero.
  if(NOT module MATCHES "460069006c006500560065007200730069006f006e000000(0000)?${want_utf16}0000")
    message(FATAL_ERROR "after configure ${ARGN} the built vario10.gau does not carry \"${want}\"")
  endif()
endfunction()

configure_and_check("05.01.27" -DVARIO10_RELEASE_DATE=2027-01-05)
configure_and_check("20.02.99")  # the setting is not given again: the default
file(REMOVE_RECURSE ${WORK_DIR})
