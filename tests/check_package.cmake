# Builds the Windows package and checks that it holds exactly the program and
# the user's notes, and that the notes read right in Notepad: CR LF line ends
# throughout, both in the Windows ANSI code page (1252), LIESMICH.txt with its
# umlauts, README.txt with the screen's words as the screen spells them. Run
# with -DBUILD_DIR=<build folder>.
cmake_minimum_required(VERSION 3.25)

# The faults of a text given as hex bytes (as file(READ ... HEX) gives it):
# a line end that is not CR LF, a last line without one, a UTF-8 sequence or
# byte order mark, a byte that code page 1252 leaves undefined, a control
# character; with ascii_only, any byte above 0x7F. The list goes to out.
function(text_faults hex ascii_only out)
  set(faults)
  string(LENGTH "${hex}" n)
  math(EXPR last "${n} / 2 - 1")
  set(previous "")
  if(last GREATER_EQUAL 0)
    foreach(i RANGE 0 ${last})
      math(EXPR at "${i} * 2")
      string(SUBSTRING "${hex}" ${at} 2 byte)
      if(byte STREQUAL "0a" AND NOT previous STREQUAL "0d")
        list(APPEND faults "LF without CR at byte ${i}")
      elseif(previous STREQUAL "0d" AND NOT byte STREQUAL "0a")
        list(APPEND faults "CR without LF at byte ${i}")
      endif()
      if(byte MATCHES "^[89a-f]")
        if(ascii_only)
          list(APPEND faults "byte 0x${byte} at ${i} is not ASCII")
        elseif(byte MATCHES "^(81|8d|8f|90|9d)$")
          list(APPEND faults "byte 0x${byte} at ${i} is undefined in code page 1252")
        elseif(byte MATCHES "^[89ab]" AND previous MATCHES "^(c[2-9a-f]|d.|e.|f[0-4])$")
          list(APPEND faults "UTF-8 sequence 0x${previous}${byte} at byte ${i}")
        endif()
      elseif(byte MATCHES "^(0[0-8bcef]|1.|7f)$")
        list(APPEND faults "control character 0x${byte} at byte ${i}")
      endif()
      set(previous "${byte}")
    endforeach()
  endif()
  if(NOT previous STREQUAL "0a")
    list(APPEND faults "the last line has no CR LF")
  endif()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# The checker first, on texts with one fault each (and on good ones).
set(cases
  "4c690d0a|cp1252|"
  "4c690a|cp1252|LF without CR at byte 2"
  "4c690d4c690d0a|cp1252|CR without LF at byte 3"
  "4c69|cp1252|the last line has no CR LF"
  "|cp1252|the last line has no CR LF"
  "6dfc640d0a|cp1252|"
  "6dc3bc640d0a|cp1252|UTF-8 sequence 0xc3bc at byte 2"
  "efbbbf4c690d0a|cp1252|UTF-8 sequence 0xefbb at byte 1"
  "6de282ac0d0a|cp1252|UTF-8 sequence 0xe282 at byte 2"
  "61810d0a|cp1252|byte 0x81 at 1 is undefined in code page 1252"
  "61090d0a|cp1252|"
  "61000d0a|cp1252|control character 0x00 at byte 1"
  "611a0d0a|cp1252|control character 0x1a at byte 1"
  "6dfc640d0a|ascii|byte 0xfc at 1 is not ASCII"
  "4c690d0a|ascii|")
foreach(case IN LISTS cases)
  string(REGEX MATCH "^([0-9a-f]*)\\|([a-z0-9]+)\\|(.*)$" matched "${case}")
  if(NOT matched)
    message(FATAL_ERROR "text check case not as HEX|KIND|FAULT: ${case}")
  endif()
  set(hex "${CMAKE_MATCH_1}")
  set(kind "${CMAKE_MATCH_2}")
  set(expected "${CMAKE_MATCH_3}")
  set(ascii_only OFF)
  if(kind STREQUAL "ascii")
    set(ascii_only ON)
  endif()
  text_faults("${hex}" ${ascii_only} found)
  if(NOT "${found}" STREQUAL "${expected}")
    message(FATAL_ERROR "text check of ${hex} (${kind}): [${found}], expected [${expected}]")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${rc}")
endif()
file(GLOB zips ${BUILD_DIR}/zuvede-*-win32.zip)
list(LENGTH zips n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${zips}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zips} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
string(REPLACE "\n" ";" entries "${listing}")
list(REMOVE_ITEM entries "")
list(SORT entries)
set(expected LIESMICH.txt README.txt zuvede.exe)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "package holds [${entries}], expected [${expected}]")
endif()
message(STATUS "package: ${entries}")

# The notes as the package holds them.
set(unpacked ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${unpacked})
file(ARCHIVE_EXTRACT INPUT ${zips} DESTINATION ${unpacked})
foreach(note LIESMICH.txt README.txt)
  file(READ ${unpacked}/${note} hex HEX)
  text_faults("${hex}" OFF faults)
  if(faults)
    list(LENGTH faults count)
    list(SUBLIST faults 0 5 first)
    message(FATAL_ERROR "${note}: ${count} faults, first: ${first}")
  endif()
endforeach()
# Real umlauts, not "ae" or "ue": each of ä ö ü ß as its code page 1252 byte.
file(READ ${unpacked}/LIESMICH.txt hex HEX)
string(REGEX REPLACE "(..)" "\\1;" bytes "${hex}")
foreach(pair "e4|ä" "f6|ö" "fc|ü" "df|ß")
  string(REPLACE "|" ";" letter "${pair}")
  list(GET letter 0 byte)
  list(GET letter 1 name)
  list(FIND bytes ${byte} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "LIESMICH.txt has no \"${name}\" (byte 0x${byte})")
  endif()
endforeach()
# Words a user reading the notes in Notepad should not have to know.
file(READ ${unpacked}/LIESMICH.txt liesmich)
foreach(word "aktuelle Verzeichnis" "aktuelles Verzeichnis" "Suchpfad" "Steuerelement"
        "Befehlsinterpreter")
  string(FIND "${liesmich}" "${word}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "LIESMICH.txt speaks of \"${word}\"")
  endif()
endforeach()
# The English notes quote the screen's German words so that they can be
# found there: with their umlauts as code page 1252 bytes, never as "ae".
file(READ ${unpacked}/README.txt hex HEX)
string(REGEX REPLACE "(..)" "\\1;" bytes "${hex}")
set(bytes ";${bytes}")
foreach(pair "676577e4686c74|gewählt" "61757377e4686c656e|auswählen" "46fc722064656e|Für den")
  string(REPLACE "|" ";" word "${pair}")
  list(GET word 0 word_hex)
  list(GET word 1 name)
  string(REGEX REPLACE "(..)" "\\1;" word_bytes "${word_hex}")
  string(FIND "${bytes}" ";${word_bytes}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.txt does not quote \"${name}\" as the screen spells it")
  endif()
endforeach()
file(READ ${unpacked}/README.txt readme)
foreach(word "gewaehlt" "auswaehlen" "Fuer den")
  string(FIND "${readme}" "${word}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "README.txt spells \"${word}\" other than the screen")
  endif()
endforeach()
file(REMOVE_RECURSE ${unpacked})
message(STATUS "notes: CR LF, code page 1252, LIESMICH.txt with umlauts, README.txt with the "
               "screen's words")
