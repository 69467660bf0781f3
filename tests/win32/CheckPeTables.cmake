# Checks a DLL's export and import tables as `objdump -p` prints them.
#
#   cmake -DFILE=x.dll -DOBJDUMP=i686-w64-mingw32-objdump
#         -DEXPORTS="Name@ordinal;..." [-DEXACT=ON]
#         [-DIMPORTS_FROM=Quandle.dll -DIMPORTS="Name;..."]
#         [-DSYSTEM_ONLY=ON -DALSO_ALLOWED="Quandle.dll"]
#         -P CheckPeTables.cmake
#
# EXPORTS: names that must be exported, undecorated, each with its ordinal
# (Name@ordinal) or without (Name: any ordinal); EXACT: and nothing else. IMPORTS: the names that must be imported from the
# DLL IMPORTS_FROM, by name. SYSTEM_ONLY: every imported DLL is one of
# Windows' own (or in ALSO_ALLOWED).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${FILE}")
endif()
if(NOT dump MATCHES "file format pei-i386")
  message(FATAL_ERROR "${FILE} is not a PE32 file for i386")
endif()

# Exports: "[   i] Name" in the name table, ordinal = i + base.
string(REGEX MATCH "Ordinal Base[ \t]+([0-9]+)" _ "${dump}")
set(base ${CMAKE_MATCH_1})
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
set(exported)
if(at GREATER -1)
  string(SUBSTRING "${dump}" ${at} -1 table)
  string(REGEX REPLACE "\n\n.*" "" table "${table}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${table}")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${row}")
    math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
    list(APPEND exported "${CMAKE_MATCH_2}@${ordinal}")
    list(APPEND exported_names "${CMAKE_MATCH_2}")
  endforeach()
endif()
foreach(wanted IN LISTS EXPORTS)
  set(pool ${exported_names})
  if(wanted MATCHES "@")
    set(pool ${exported})
  endif()
  if(NOT wanted IN_LIST pool)
    message(FATAL_ERROR "${FILE} does not export ${wanted}; it exports\n  ${exported}")
  endif()
endforeach()
if(EXACT)
  list(SORT exported)
  set(expected ${EXPORTS})
  list(SORT expected)
  if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "${FILE} exports\n  ${exported}\nexpected exactly\n  ${expected}")
  endif()
endif()

# Imports: a "DLL Name: X" line, then one "vma hint name" line per function.
string(REGEX MATCHALL "DLL Name: [^\n]+(\n\t[^\n]*)*" blocks "${dump}")
set(dlls)
foreach(block IN LISTS blocks)
  string(REGEX MATCH "DLL Name: ([^\n]+)" _ "${block}")
  string(TOLOWER "${CMAKE_MATCH_1}" dll)
  list(APPEND dlls ${dll})
  string(REGEX MATCHALL "\n\t[0-9a-f]+\t +[0-9]+ +[^\n]+" entries "${block}")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "[0-9]+ +([^ \n]+)$" _ "${entry}")
    list(APPEND imports_${dll} ${CMAKE_MATCH_1})
  endforeach()
endforeach()
if(IMPORTS_FROM)
  string(TOLOWER "${IMPORTS_FROM}" from)
  foreach(name IN LISTS IMPORTS)
    if(NOT name IN_LIST imports_${from})
      message(FATAL_ERROR "${FILE} does not import ${name} from ${IMPORTS_FROM}; "
                          "it imports\n  ${imports_${from}}")
    endif()
  endforeach()
endif()
if(SYSTEM_ONLY)
  set(system kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll version.dll
      shell32.dll advapi32.dll msvcrt.dll ole32.dll oleaut32.dll winmm.dll)
  foreach(name IN LISTS ALSO_ALLOWED)
    string(TOLOWER "${name}" name)
    list(APPEND system ${name})
  endforeach()
  foreach(dll IN LISTS dlls)
    if(NOT dll IN_LIST system AND NOT dll MATCHES "^api-ms-win-")
      message(FATAL_ERROR "${FILE} imports ${dll}, which is no Windows system DLL")
    endif()
  endforeach()
endif()
message(STATUS "${FILE}: exports ${exported}; imports from ${dlls}")
