# On 32-bit x86, where the exports are stdcall, fails unless each export of
# MODULE removes exactly its contract's argument bytes (its `ret $n`).
# Run as: cmake -DMODULE=... -DOBJDUMP=... -P CheckArgumentBytes.cmake
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${MODULE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${MODULE}")
endif()
set(contract WPluginInitialize=0x10 WProcessStartEvent=0x10 WProcessStopEvent=0x4
  WProcessChangeEvent=0x8 WPluginShutdown=0x4 WPluginLoadProcessParams=0xc
  WPluginSaveProcessParams=0xc WPluginPrintProcess=0x18)
foreach(entry IN LISTS contract)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 bytes)
  # The function's body: from its label to the next blank line.
  string(REGEX MATCH "<${name}>:\n[^\n]+(\n[^\n]+)*" body "${listing}")
  if(body STREQUAL "")
    message(FATAL_ERROR "${name} not found in ${MODULE}")
  endif()
  string(REGEX MATCHALL "ret +\\$0x[0-9a-f]+" rets "${body}")
  list(REMOVE_DUPLICATES rets)
  string(REGEX REPLACE "ret +\\$" "" rets "${rets}")
  if(NOT rets STREQUAL bytes)
    message(FATAL_ERROR "${name} removes '${rets}' bytes, the contract says ${bytes}")
  endif()
endforeach()
message(STATUS "argument bytes as contracted")
