# The file type of the .deb (packaging/linux/rnxmark.xml) claims the files
# rnxmark opens and no others: a table of files, each by its name and the
# first line of its header, asked of GIO (as a file manager asks) against a
# MIME database made of this system's types and ours.
#   cmake -DXML=<rnxmark.xml> -DUPDATE=<update-mime-database> -DGIO=<gio> -DWORK=<folder> -P mime_type_test.cmake
cmake_minimum_required(VERSION 3.25)
set(ours application/x-rinex-observation)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data/mime/packages ${WORK}/none ${WORK}/files)
file(GLOB system_types /usr/share/mime/packages/*.xml)
file(COPY ${system_types} ${XML} DESTINATION ${WORK}/data/mime/packages)
execute_process(COMMAND ${UPDATE} ${WORK}/data/mime RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE said)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "update-mime-database refused the types: ${said}")
endif()

# A header's first line: VERSION in columns 1-9, TYPE from column 21, the
# label from column 61.
function(header_line version type out)
  string(LENGTH "${version}" length)
  math(EXPR pad "9 - ${length}")
  string(REPEAT " " ${pad} lead)
  set(line "${lead}${version}           ${type}")
  string(LENGTH "${line}" length)
  math(EXPR pad "60 - ${length}")
  string(REPEAT " " ${pad} gap)
  set(${out} "${line}${gap}RINEX VERSION / TYPE\n" PARENT_SCOPE)
endfunction()
header_line(3.04 "OBSERVATION DATA    M" rinex3_obs)
header_line(4.01 "OBSERVATION DATA    G" rinex4_obs)
header_line(3.04 "N: GNSS NAV DATA    M" rinex3_nav)
header_line(3.04 "M: METEOROLOGICAL DATA" rinex3_met)
header_line(2.11 "OBSERVATION DATA    M (MIXED)" rinex2_obs)
string(ASCII 239 187 191 byte_order_mark)

# name | first line | ours or not
set(cases
  "site.obs|rinex3_obs|ours"
  "flight|rinex4_obs|ours"
  "Base.25O|rinex3_obs|ours"
  "UAVC00DEU_R_20261521015_02M_01S_MO.rnx|rinex3_obs|ours"
  "bom.obs|byte_order_mark+rinex3_obs|ours"
  "UAVC00DEU_R_20261521015_01D_MN.rnx|rinex3_nav|not"
  "UAVC00DEU_R_20261521015_01D_MM.rnx|rinex3_met|not"
  "base.23o|rinex2_obs|not"
  "old.obs|rinex2_obs|not"
  "notes.obs|words|not")
set(words "flight notes, not RINEX\n")
set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 parts)
  list(GET fields 2 expected)
  set(content "")
  string(REPLACE "+" ";" parts "${parts}")
  foreach(part IN LISTS parts)
    string(APPEND content "${${part}}")
  endforeach()
  file(WRITE ${WORK}/files/${name} "${content}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data XDG_DATA_DIRS=${WORK}/none
      ${GIO} info -a standard::content-type ${WORK}/files/${name}
    OUTPUT_VARIABLE said RESULT_VARIABLE code ERROR_QUIET)
  if(NOT code EQUAL 0 OR NOT said MATCHES "standard::content-type: ([^\n]*)")
    message(FATAL_ERROR "gio info ${name}: exit code ${code}: ${said}")
  endif()
  set(type "${CMAKE_MATCH_1}")
  if(type STREQUAL ours)
    set(said ours)
  else()
    set(said not)
  endif()
  if(said STREQUAL expected)
    message(STATUS "${name}: ${type}")
  else()
    string(APPEND failed "\n  ${name} (${parts}) is ${type}, expected ${expected}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${XML} claims the wrong files:${failed}")
endif()
