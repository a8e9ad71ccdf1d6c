# A release setting holds for the configure run it is given to only:
# configures a scratch build once with a release date and once without, and
# checks the version header the variometer is built from each time.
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
endfunction()

configure_and_check("05.01.27" -DVARIO10_RELEASE_DATE=2027-01-05)
configure_and_check("20.02.99")  # the setting is not given again: the default
file(REMOVE_RECURSE ${WORK_DIR})
