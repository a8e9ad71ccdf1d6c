# Version numbers of a module, coded from its release date.
#
# A date YYYY-MM-DD (month and day may have one digit) gives the version
# string "DD.MM.YY" and the fixed version DD,MM,0,YY without leading zeros:
# 1999-02-20 gives "20.02.99" and 20,2,0,99.

function(release_version_from_date date fixed_var string_var)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9]?)-([0-9][0-9]?)$")
    message(FATAL_ERROR "Release date '${date}' is not of the form YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  math(EXPR yy "${year} % 100")
  if(month LESS 1 OR month GREATER 12 OR day LESS 1)
    message(FATAL_ERROR "Release date '${date}' has no such month or day")
  endif()
  # Days in the month, February by the Gregorian leap-year rule.
  set(month_days 31 28 31 30 31 30 31 31 30 31 30 31)
  math(EXPR index "${month} - 1")
  list(GET month_days ${index} last_day)
  math(EXPR by4 "${year} % 4")
  math(EXPR by100 "${year} % 100")
  math(EXPR by400 "${year} % 400")
  if(month EQUAL 2 AND by4 EQUAL 0 AND (NOT by100 EQUAL 0 OR by400 EQUAL 0))
    set(last_day 29)
  endif()
  if(day GREATER last_day)
    message(FATAL_ERROR "Release date '${date}' has no such day: month ${month} has ${last_day} days")
  endif()
  foreach(part day month yy)
    if(${part} LESS 10)
      set(${part}_2 "0${${part}}")
    else()
      set(${part}_2 "${${part}}")
    endif()
  endforeach()
  set(${fixed_var} "${day},${month},0,${yy}" PARENT_SCOPE)
  set(${string_var} "${day_2}.${month_2}.${yy_2}" PARENT_SCOPE)
endfunction()

# A plain version A.B.C gives the string "A.B.C" and the fixed version A,B,C,0.
function(release_version_plain version fixed_var string_var)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "Version '${version}' is not of the form A.B.C")
  endif()
  set(${fixed_var} "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0" PARENT_SCOPE)
  set(${string_var} "${version}" PARENT_SCOPE)
endfunction()

# Writes NAME_version.h beside the module's build files for its resource
# script: VERSION_FIXED, VERSION_STRING and VERSION_COPYRIGHT.
function(write_version_header name fixed string year)
  set(VERSION_FIXED ${fixed})
  set(VERSION_STRING ${string})
  set(VERSION_YEAR ${year})
  configure_file(${CMAKE_SOURCE_DIR}/frame/version_values.h.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.h @ONLY)
endfunction()

# The release's name, for the package: "glider-gauges-YYYY-MM-DD" after
# the newest of the modules' release dates (YYYY-MM-DD, month and day may
# have one digit), which is also set in RELEASE_DATE as YYYY-MM-DD.
function(release_name_from_dates name_var date_var)
  set(newest "")
  foreach(date ${ARGN})
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9]?)-([0-9][0-9]?)$")
      message(FATAL_ERROR "Release date '${date}' is not of the form YYYY-MM-DD")
    endif()
    set(iso ${CMAKE_MATCH_1})
    foreach(part ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
      if(part MATCHES "^[0-9]$")
        set(part "0${part}")
      endif()
      string(APPEND iso "-${part}")
    endforeach()
    if(iso STRGREATER newest)
      set(newest ${iso})
    endif()
  endforeach()
  set(${name_var} "glider-gauges-${newest}" PARENT_SCOPE)
  set(${date_var} "${newest}" PARENT_SCOPE)
endfunction()
