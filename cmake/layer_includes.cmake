# Refuses a layer-breaking include. Run as a script:
#
#   cmake -DFOLDER=src/tiles -DSEES="block;screens;runtime" [-DONLY=block/events.h] -DSTAMP=file -P layer_includes.cmake
#
# Every file of FOLDER may include, with quotes, only headers under the
# folders named in SEES and its own folder (written "folder/name.h"); of a
# seen folder that ONLY names headers of, only those; and,
# with angle brackets, only the C++ standard library (any system header
# with -DANY_SYSTEM=ON, for backends). Anything else stops the build with
# one line per offending include: file, line and the rule.

set(standard_headers
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
  cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
  csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
  exception execution expected filesystem format forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
  memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
  scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
  stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
  typeinfo unordered_map unordered_set utility valarray variant vector version)

# Commas separate as well as semicolons (handier on a command line).
string(REPLACE "," ";" SEES "${SEES}")
string(REPLACE "," ";" ONLY "${ONLY}")
get_filename_component(own "${FOLDER}" NAME)
set(allowed ${SEES} ${own})
file(GLOB_RECURSE files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
set(faults "")
foreach(file ${files})
  file(STRINGS "${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    if(kind STREQUAL "<")
      if(ANY_SYSTEM)
        continue()
      endif()
      list(FIND standard_headers "${header}" found)
      if(found LESS 0)
        list(APPEND faults "${file}:${number}: <${header}> is not a standard library header")
      endif()
    else()
      string(REGEX MATCH "^[^/]+" top "${header}")
      list(FIND allowed "${top}" found)
      if(found LESS 0 OR header MATCHES "\\.\\." OR NOT header MATCHES "/")
        list(APPEND faults "${file}:${number}: \"${header}\" is outside ${allowed}")
      elseif(NOT top STREQUAL own)
        set(narrowed "")
        foreach(only IN LISTS ONLY)
          if(only MATCHES "^${top}/")
            list(APPEND narrowed "${only}")
          endif()
        endforeach()
        list(FIND narrowed "${header}" listed)
        if(narrowed AND listed LESS 0)
          list(JOIN narrowed ", " names)
          list(APPEND faults "${file}:${number}: \"${header}\": of ${top}/ this folder may include only ${names}")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layer-breaking include (game folders include only runtime/, the folders they "
                      "may see, and the standard library; backends belong in platform/):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
