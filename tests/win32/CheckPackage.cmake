# Makes the two Windows zips with cpack into a scratch folder and checks
# them: the module package holds the module (without debugging sections,
# its tables as the host finds them) and the readme and nothing else (no
# file named like the host's own); the trial kit holds what runs without
# the host. The trial kit is then unpacked into an empty folder, KIT, where
# the trial kit's test runs its .bat files.
#
#   cmake -DBUILD=<build-win32> -DCPACK=cpack -DOBJDUMP=... -DVERSION=1.2.2.56
#         -DKIT=<folder> -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)
set(scratch ${BUILD}/package-check)
file(REMOVE_RECURSE ${scratch} ${KIT})
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD}/CPackConfig.cmake -B ${scratch}
                        -D CPACK_OUTPUT_FILE_PREFIX=${scratch}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()

# Unpacks zip into folder and checks that it holds exactly the files wanted.
function(check_zip zip folder wanted)
  if(NOT EXISTS ${zip})
    message(FATAL_ERROR "cpack made no ${zip}")
  endif()
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE status)
  file(GLOB files RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  list(SORT wanted)
  if(NOT status EQUAL 0 OR NOT files STREQUAL wanted)
    message(FATAL_ERROR "${zip} holds\n  ${files}\nnot\n  ${wanted}")
  endif()
  foreach(dll IN LISTS files)
    if(dll MATCHES "^(Evalon|Quandle)\\.dll$|\\.exe$")
      execute_process(COMMAND ${OBJDUMP} -h ${folder}/${dll} OUTPUT_VARIABLE sections)
      if(sections MATCHES "\\.debug_")
        message(FATAL_ERROR "the ${dll} of ${zip} keeps its debugging sections")
      endif()
    endif()
  endforeach()
  file(READ ${folder}/readme.txt readme HEX LIMIT 3)
  if(NOT readme STREQUAL "efbbbf")
    message(FATAL_ERROR "the readme.txt of ${zip} is no UTF-8 text with a byte order mark")
  endif()
  file(READ ${folder}/readme.txt readme)
  if(NOT readme MATCHES "${VERSION}")
    message(FATAL_ERROR "the readme.txt of ${zip} does not name the version ${VERSION}")
  endif()
endfunction()

set(module_zip ${scratch}/Evalon-${VERSION}-win32.zip)
check_zip(${module_zip} ${scratch}/module "Evalon.dll;readme.txt")
file(READ ${scratch}/module/readme.txt readme)
string(FIND "${readme}" "Что это" russian)
string(FIND "${readme}" "What it is" english)
if(russian LESS 0 OR english LESS russian)
  message(FATAL_ERROR "the module's readme is not Russian first, then English")
endif()

set(trial_zip ${scratch}/Evalon-${VERSION}-win32-trial.zip)
check_zip(${trial_zip} ${KIT}
  "evalon-host.exe;Quandle.dll;Evalon.dll;libstdc++-6.dll;libgcc_s_dw2-1.dll;libwinpthread-1.dll;Movaro.hlp;feeder.cfg;feeder.dat;open-sample.bat;run-batch.bat;readme.txt")
foreach(bat open-sample.bat run-batch.bat)
  file(READ ${KIT}/${bat} text HEX)
  if(NOT text MATCHES "0d0a$")
    message(FATAL_ERROR "${bat} has no CR LF line ends")
  endif()
endforeach()

file(SIZE ${scratch}/module/Evalon.dll size)
message(STATUS "${module_zip}: Evalon.dll ${size} bytes; ${trial_zip} unpacked into ${KIT}")
file(REMOVE_RECURSE ${scratch})
