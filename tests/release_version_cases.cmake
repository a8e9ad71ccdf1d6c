# Date coding of the modules' versions: cmake -DSOURCE_DIR=... -P this file.
#
# Runs release_version_from_date over a table of dates and compares the
# version string and fixed version with the expected ones; dates that must
# be refused are each run in a cmake of their own (-DREFUSE_DATE=...), which
# has to stop with an error.
include(${SOURCE_DIR}/cmake/ReleaseVersion.cmake)

if(DEFINED REFUSE_DATE)
  release_version_from_date("${REFUSE_DATE}" fixed string)
  message(STATUS "accepted: ${string} ${fixed}")
  return()
endif()

# date | version string | fixed version
set(cases
  "1999-02-20|20.02.99|20,2,0,99"   # the variometer's release
  "1999-02-06|06.02.99|6,2,0,99"    # a day of one digit gets a leading zero
  "1999-2-14|14.02.99|14,2,0,99"    # a month written with one digit
  "1999-3-7|07.03.99|7,3,0,99"      # day and month of one digit
  "1999-08-09|09.08.99|9,8,0,99"    # 08 and 09 are decimal, not octal
  "1998-12-31|31.12.98|31,12,0,98"  # two digits everywhere
  "2000-01-01|01.01.00|1,1,0,0"     # the year 2000 gives year 0
  "2005-10-10|10.10.05|10,10,0,5"   # a year of one digit after 2000
  "2000-02-29|29.02.00|29,2,0,0"    # 2000 is a leap year (divisible by 400)
  "2028-02-29|29.02.28|29,2,0,28"   # a leap year divisible by 4
  "1999-04-30|30.04.99|30,4,0,99"   # the last day of a 30-day month
)
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 date)
  list(GET fields 1 want_string)
  list(GET fields 2 want_fixed)
  release_version_from_date(${date} fixed string)
  if(NOT string STREQUAL want_string OR NOT fixed STREQUAL want_fixed)
    message(SEND_ERROR "${date}: got \"${string}\" ${fixed}, want \"${want_string}\" ${want_fixed}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# The package's name: the newest of the dates, written YYYY-MM-DD.
# dates | name
set(name_cases
  "1999-02-20,1999-02-14,1999-02-06|glider-gauges-1999-02-20"  # the first release
  "1999-02-06,1999-02-20,1999-02-14|glider-gauges-1999-02-20"  # newest wherever it stands
  "1999-2-6,1999-12-1,1999-9-30|glider-gauges-1999-12-01"      # digits padded before comparing
  "1999-12-31,2000-01-01,1999-02-20|glider-gauges-2000-01-01"  # by the year of four digits
)
foreach(case IN LISTS name_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 dates)
  list(GET fields 1 want_name)
  string(REPLACE "," ";" dates "${dates}")
  release_name_from_dates(name date ${dates})
  if(NOT name STREQUAL want_name OR NOT "glider-gauges-${date}" STREQUAL want_name)
    message(SEND_ERROR "${dates}: got ${name} (${date}), want ${want_name}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

set(refused "1999-13-01" "1999-00-10" "1999-02-00" "1999-02-32" "99-02-20" "1999/02/20" ""
  "2027-02-31"  # February never has 31 days
  "1999-02-29"  # nor 29 outside a leap year
  "1900-02-29"  # 1900 is no leap year (divisible by 100, not 400)
  "1999-04-31"  # April has 30
)
foreach(date IN LISTS refused)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} "-DREFUSE_DATE=${date}"
            -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_QUIET)
  if(result EQUAL 0)
    message(SEND_ERROR "date '${date}' was accepted: ${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} date coding cases failed")
endif()
