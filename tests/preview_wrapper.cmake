# The built preview wrapper as a user runs it: from another folder, with
# paths relative to that folder, in the Wine prefix it is given; a command
# line too long for Windows is refused with one line and status 2.
#
#   cmake -DWRAPPER=<build/preview/gauge-preview> -DMODULE=<vario10.gau>
#         -DWORK_DIR=<scratch> -P preview_wrapper.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/here)
file(COPY ${MODULE} DESTINATION ${WORK_DIR})
if(DEFINED ENV{WINEPREFIX})
  set(ENV{GAUGE_PREVIEW_WINEPREFIX} $ENV{WINEPREFIX})  # the tests' own, already made
endif()

set(failures "")
get_filename_component(module_name ${MODULE} NAME)
execute_process(COMMAND sh ${WRAPPER} ../${module_name} --set climb=1 -o picture.png
                WORKING_DIRECTORY ${WORK_DIR}/here
                RESULT_VARIABLE got ERROR_VARIABLE err)
if(NOT got EQUAL 0 OR NOT EXISTS ${WORK_DIR}/here/picture.png)
  string(APPEND failures "\n  relative paths from another folder: status ${got}, stderr '${err}'")
endif()

string(REPEAT "a" 40000 long)
execute_process(COMMAND sh ${WRAPPER} ../${module_name} -o ${long}.png
                WORKING_DIRECTORY ${WORK_DIR}/here
                RESULT_VARIABLE got ERROR_VARIABLE err)
if(NOT got EQUAL 2 OR NOT err MATCHES "^gauge-preview: the command line is about [0-9]+ characters long; Windows takes at most 32767\n$")
  string(APPEND failures "\n  a 40,000-character argument: status ${got}, stderr '${err}'")
endif()

if(failures)
  message(FATAL_ERROR "the preview wrapper:${failures}")
endif()
