# Fails unless the dynamic symbol table of MODULE defines exactly the eight
# entry points. Run as: cmake -DMODULE=... -DNM=... -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
  OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected WPluginInitialize WPluginLoadProcessParams WPluginPrintProcess
  WPluginSaveProcessParams WPluginShutdown WProcessChangeEvent
  WProcessStartEvent WProcessStopEvent)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${MODULE} exports\n  ${names}\nexpected\n  ${expected}")
endif()
message(STATUS "exports: ${names}")
