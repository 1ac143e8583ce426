# The release's date and its notes, from NEWS.md alone: every file that states them (the AppStream
# metainfo, the manual pages, the Debian changelog) is made from what this reads.
#
# Sets K3YZ_RELEASE_DATE (YYYY-MM-DD) for PROJECT_VERSION, and defines
# k3yz_write_debian_changelog(FILE PACKAGE MAINTAINER), which writes every release of NEWS.md as a
# Debian changelog entry.

set(k3yz_news ${PROJECT_SOURCE_DIR}/NEWS.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${k3yz_news})
set(k3yz_release_heading "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")

file(STRINGS ${k3yz_news} k3yz_news_lines ENCODING UTF-8)
unset(K3YZ_RELEASE_DATE)
foreach(line IN LISTS k3yz_news_lines)
  if(line MATCHES "${k3yz_release_heading}" AND CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    set(K3YZ_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
    break()
  endif()
endforeach()
if(NOT DEFINED K3YZ_RELEASE_DATE)
  message(FATAL_ERROR "NEWS.md has no heading '## ${PROJECT_VERSION} (YYYY-MM-DD)' for this version")
endif()

# The date as a Debian changelog writes it (RFC 5322, midnight UTC): "Tue, 22 Dec 2026 00:00:00
# +0000". The day of the week comes from the days since 1970-01-01 (a Thursday), counted by the
# civil-calendar formula over 400-year eras.
function(k3yz_rfc5322_date out year month day)
  set(day_text ${day})
  string(REGEX REPLACE "^0" "" month "${month}")
  string(REGEX REPLACE "^0" "" day "${day}")
  set(y ${year})
  if(month LESS_EQUAL 2)  # the year starts in March, so that a leap day comes last
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR year_of_era "${y} - ${era} * 400")
  math(EXPR shifted_month "(${month} + 9) % 12")  # March is 0
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR weekday "(${days} + 4) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day_text} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Each "## VERSION (DATE)" heading opens an entry, each "- " item of it becomes a "  * " item and
# its indented lines the item's continuation; everything else (the file's own introduction) is
# left out. Lines longer than Debian's 80 columns are refused, as lintian would.
function(k3yz_write_debian_changelog file package maintainer)
  set(text "")
  set(trailer "")
  foreach(line IN LISTS k3yz_news_lines)
    set(entry_line "")
    if(line MATCHES "${k3yz_release_heading}")
      string(APPEND text "${trailer}")
      k3yz_rfc5322_date(date ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
      string(APPEND text "${package} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${date}\n\n")
    elseif(trailer STREQUAL "")
      continue()
    elseif(line MATCHES "^- (.*)$")
      set(entry_line "  * ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +(.*)$")
      set(entry_line "    ${CMAKE_MATCH_1}")
    endif()
    if(NOT entry_line STREQUAL "")
      string(LENGTH "${entry_line}" columns)
      if(columns GREATER 80)
        message(FATAL_ERROR "NEWS.md: a line is too long for the Debian changelog: ${line}")
      endif()
      string(APPEND text "${entry_line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n+$" "\n" text "${text}${trailer}")
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
