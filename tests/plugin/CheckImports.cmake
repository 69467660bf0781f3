# Fails when MODULE imports one of the host library's optional functions: a
# host without it (the original host) could not load the module. The module
# looks them up at run time instead (plugin/HostFunctions.h).
# Run as: cmake -DMODULE=... -DNM=... -P CheckImports.cmake
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE}
  OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
foreach(optional ReadSignalBlockR)
  if(table MATCHES "[ \n]${optional}(@|\n|$)")
    message(FATAL_ERROR "${MODULE} imports the optional host function ${optional}")
  endif()
endforeach()
if(NOT table MATCHES "[ \n]ReadSignalDotR(@|\n|$)")
  message(FATAL_ERROR "${MODULE} does not import ReadSignalDotR: is this the module?")
endif()
message(STATUS "no optional host function imported")
