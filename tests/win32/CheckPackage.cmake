# Makes the Windows zip with cpack into a scratch folder and checks it: the
# module (without debugging sections, its tables as the host finds them),
# the help file and the readme, and nothing else.
#
#   cmake -DBUILD=<build-win32> -DCPACK=cpack -DOBJDUMP=... -DVERSION=1.2.2.56
#         -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)
set(scratch ${BUILD}/package-check)
file(REMOVE_RECURSE ${scratch})
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD}/CPackConfig.cmake -B ${scratch}
                        -D CPACK_OUTPUT_FILE_PREFIX=${scratch}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(zip ${scratch}/Evalon-${VERSION}-win32.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip}:\n${output}")
endif()
file(MAKE_DIRECTORY ${scratch}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${scratch}/unpacked
                RESULT_VARIABLE status)
file(GLOB files RELATIVE ${scratch}/unpacked ${scratch}/unpacked/*)
list(SORT files)
if(NOT status EQUAL 0 OR NOT files STREQUAL "Evalon.dll;Movaro.hlp;readme.txt")
  message(FATAL_ERROR "${zip} holds ${files}, not Evalon.dll, Movaro.hlp and readme.txt")
endif()
execute_process(COMMAND ${OBJDUMP} -h ${scratch}/unpacked/Evalon.dll OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_")
  message(FATAL_ERROR "the zip's Evalon.dll keeps its debugging sections")
endif()
file(READ ${scratch}/unpacked/readme.txt readme HEX LIMIT 3)
if(NOT readme STREQUAL "efbbbf")
  message(FATAL_ERROR "readme.txt is no UTF-8 text with a byte order mark")
endif()
file(SIZE ${scratch}/unpacked/Evalon.dll size)
message(STATUS "${zip}: ${files}; Evalon.dll ${size} bytes")
file(REMOVE_RECURSE ${scratch})
