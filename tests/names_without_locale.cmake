# Names beyond ASCII work when the caller has no locale at all, as on a
# freshly installed machine, in cron or under sudo: the two Unicode-path
# cases of the host and the preview run through the tests' Wine runner, and
# one picture is drawn through the preview's wrapper, each with every
# locale variable removed from the environment.
#
#   cmake -DRUNNER=<scripts/wine-utf8> -DHOST_TEST=<host_rejects_test.exe>
#         -DPREVIEW_TEST=<preview_cli_test.exe> -DWRAPPER=<build/preview/gauge-preview>
#         -DMODULE=<vario10.gau> -DWORK_DIR=<scratch> -P names_without_locale.cmake
cmake_minimum_required(VERSION 3.25)
set(no_locale --unset=LANG --unset=LANGUAGE --unset=LC_ALL)
foreach(category CTYPE COLLATE MESSAGES MONETARY NUMERIC TIME PAPER NAME ADDRESS TELEPHONE
                 MEASUREMENT IDENTIFICATION)
  list(APPEND no_locale --unset=LC_${category})
endforeach()

set(failures "")
foreach(case "${HOST_TEST}|CheckBeforeLoading.PathsBeyondAsciiLoad"
             "${PREVIEW_TEST}|PreviewProgramTest.NamesInAnyScriptWork")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 program)
  list(GET case 1 filter)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${no_locale}
                          ${RUNNER} ${program} --gtest_filter=${filter}
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL 0 OR NOT out MATCHES "\\[  PASSED  \\] 1 test")
    string(APPEND failures "\n  ${filter}: status ${got}\n${out}${err}")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
set(folder "${WORK_DIR}/Zweefvliegtuig é 計器")
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE ${MODULE} "${folder}/variomètre.gau")
if(DEFINED ENV{WINEPREFIX})
  set(ENV{GAUGE_PREVIEW_WINEPREFIX} $ENV{WINEPREFIX})  # the tests' own, already made
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${no_locale}
                        sh ${WRAPPER} "variomètre.gau" --set climb=1 -o "bild ü.png"
                WORKING_DIRECTORY "${folder}"
                RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT got EQUAL 0 OR NOT EXISTS "${folder}/bild ü.png")
  string(APPEND failures "\n  a picture through the wrapper: status ${got}, stdout '${out}', stderr '${err}'")
endif()

if(failures)
  message(FATAL_ERROR "names beyond ASCII without a locale:${failures}")
endif()
