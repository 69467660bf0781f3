# Writes the module's version resource as a Windows resource script for
# windres, from the same description evalon-version-blob reads on Linux
# (ModuleVersion.txt): one description, two forms. The script is UTF-8
# (#pragma code_page(65001)); windres stores its texts as UTF-16.
#
#   cmake -DDESCRIPTION=ModuleVersion.txt -DOUTPUT=Evalon.rc -P MakeVersionRc.cmake
file(STRINGS ${DESCRIPTION} lines ENCODING UTF-8)
set(strings "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^String ([A-Za-z]+)=(.*)$")
    string(REPLACE "\"" "\"\"" value "${CMAKE_MATCH_2}")
    string(APPEND strings "      VALUE \"${CMAKE_MATCH_1}\", \"${value}\"\n")
  elseif(line MATCHES "^([A-Za-z]+)=(.*)$")
    set(field_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  else()
    message(FATAL_ERROR "${DESCRIPTION}: a line of no known form: ${line}")
  endif()
endforeach()

foreach(key FileVersion ProductVersion FileFlagsMask FileFlags FileOS FileType
            FileSubtype FileDate Table Translation)
  if(NOT DEFINED field_${key})
    message(FATAL_ERROR "${DESCRIPTION}: ${key} is missing")
  endif()
endforeach()
# A resource script has no statement for the file date: it is always 0 there.
if(NOT field_FileDate MATCHES "^0 *, *0$")
  message(FATAL_ERROR "${DESCRIPTION}: windres cannot write a file date (${field_FileDate})")
endif()
string(REPLACE "." "," file_version "${field_FileVersion}")
string(REPLACE "." "," product_version "${field_ProductVersion}")
string(REPLACE "," ", 0x" translation "0x${field_Translation}")

file(WRITE ${OUTPUT} "// Generated from ${DESCRIPTION}; do not edit.
#pragma code_page(65001)
1 VERSIONINFO
FILEVERSION ${file_version}
PRODUCTVERSION ${product_version}
FILEFLAGSMASK ${field_FileFlagsMask}
FILEFLAGS ${field_FileFlags}
FILEOS ${field_FileOS}
FILETYPE ${field_FileType}
FILESUBTYPE ${field_FileSubtype}
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"${field_Table}\"
    BEGIN
${strings}    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", ${translation}
  END
END
")
