# The game folders are one-way layers: each sees only folders declared
# before it, so no include runs back up.
# 1. The build as configured: for every game folder, a header of each folder
#    it does not see (declared after it, or a sibling game) is refused by
#    the include check (given the folder's own SEES) and not found by the
#    compiler (given its own include roots).
# 2. A declaration that would see a later folder, the first half of a
#    cycle, stops the configure step and names the two folders.
#
#   cmake -DSOURCE=<repo> -DLAYERS=<build>/layers -DCOMPILER=<c++> -DGAME_FOLDERS=boards,rolling,... -P one_way.cmake

cmake_policy(SET CMP0057 NEW)  # if(IN_LIST) in a script
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
set(work ${LAYERS}/one-way-probes)
file(REMOVE_RECURSE ${work})

# 1. Every folder against every other folder it does not see: those above
#    it, and its siblings (no game sees another game).
string(REPLACE "," ";" folders "${GAME_FOLDERS}")
set(pairs 0)
foreach(folder ${folders})
  include(${LAYERS}/${folder}.cmake)  # sees_<folder>, roots_<folder>
  set(flags "")
  foreach(root ${roots_${folder}})
    list(APPEND flags -I${root})
  endforeach()
  foreach(other ${folders})
    if(other STREQUAL folder OR other IN_LIST sees_${folder})
      continue()
    endif()
    file(GLOB headers RELATIVE ${SOURCE}/src ${SOURCE}/src/${other}/*.h)
    list(GET headers 0 header)
    set(probe ${work}/${folder}-includes-${other}/${folder})
    file(WRITE ${probe}/probe.cpp "#include \"${header}\"\n")
    expect("the include check of ${folder}" ${folder}-includes-${other} FALSE "probe.cpp:1: \"${header}\" is outside"
           ${CMAKE_COMMAND} -DFOLDER=${probe} "-DSEES=${sees_${folder}}" -P ${SOURCE}/cmake/layer_includes.cmake)
    expect("the compiler with the include roots of ${folder}" ${folder}-includes-${other} FALSE "${header}${not_found}"
           ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}/probe.cpp)
    math(EXPR pairs "${pairs} + 1")
  endforeach()
endforeach()
if(pairs EQUAL 0)
  message(SEND_ERROR "no two game folders to hold against each other (GAME_FOLDERS='${GAME_FOLDERS}')")
endif()
message(STATUS "${pairs} includes of folders not seen checked (${GAME_FOLDERS})")

# 2. A project that declares two folders in a cycle.
set(project ${work}/cycle)
file(WRITE ${project}/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\nproject(cycle NONE)\ninclude(${SOURCE}/cmake/layers.cmake)\n"
  "tumble_layer(rolling SEES shell)\ntumble_layer(shell SEES rolling)\n")
expect("the configure step" cycle FALSE "tumble_layer\\(rolling SEES shell\\): shell is not declared before rolling"
       ${CMAKE_COMMAND} -S ${project} -B ${project}/build)
