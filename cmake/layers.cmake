set(TUMBLE_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/layer_includes.cmake)

# The layers of src/: one static library per folder. A folder's code sees
# only the include roots it is given: build/layers/<folder>/ holds one link,
# <folder> -> src/<folder>, so "platform/..." cannot be found from a game
# folder, and the build checks each folder's include lines
# (layer_includes.cmake, beside this file) for third-party headers, escapes
# and folders it does not see.
#
#   tumble_layer(screens SEES block)   # also sees runtime
#   tumble_layer(shell SEES rolling ONLY rolling/block_events.h)
#
# SEES lists the other game folders it may include; ONLY narrows a seen
# folder to the headers named (a seen folder ONLY does not name stays open). A folder sees only
# folders declared before it, so the layers are one-way: no include can run
# back up, and no two folders can need each other. ANY_SYSTEM lets a backend
# folder include third-party headers. LEAVE_OUT names files of the folder
# this build does not compile (backends a build does without); their include
# lines are still checked. Returns nothing; the target is
# tumble_<folder>, and build/layers/<folder>.cmake records what it sees and
# its include roots for the layer tests.
function(tumble_layer folder)
  cmake_parse_arguments(arg "ANY_SYSTEM" "" "SEES;ONLY;LEAVE_OUT" ${ARGN})
  get_property(declared GLOBAL PROPERTY TUMBLE_LAYERS)
  foreach(seen ${arg_SEES})
    if(NOT seen IN_LIST declared)
      message(FATAL_ERROR "tumble_layer(${folder} SEES ${seen}): ${seen} is not declared before ${folder}. "
                          "A folder sees only the folders declared before it, so that no include runs back "
                          "up; serve the reference with a declaration in the lower folder instead.")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TUMBLE_LAYERS ${folder})
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${dir} ${root}/${folder} SYMBOLIC)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(checked ${sources})
  foreach(file ${arg_LEAVE_OUT})
    if(NOT EXISTS ${dir}/${file})
      message(FATAL_ERROR "tumble_layer(${folder} LEAVE_OUT ${file}): src/${folder}/${file} does not exist")
    endif()
    list(REMOVE_ITEM sources ${dir}/${file})
  endforeach()
  set(sees ${arg_SEES})
  if(NOT folder STREQUAL "runtime")
    list(APPEND sees runtime)
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/layers/${folder}.includes-checked)
  set(check_system "")
  if(arg_ANY_SYSTEM)
    set(check_system -DANY_SYSTEM=ON)
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${dir} "-DSEES=${sees}" "-DONLY=${arg_ONLY}" ${check_system} -DSTAMP=${stamp}
            -P ${TUMBLE_LAYER_CHECK}
    DEPENDS ${checked} ${headers} ${TUMBLE_LAYER_CHECK}
    COMMENT "Checking the include lines of src/${folder}" VERBATIM)
  add_library(tumble_${folder} STATIC ${sources} ${stamp})
  target_include_directories(tumble_${folder} PUBLIC ${root})
  if(NOT folder STREQUAL "runtime")
    target_link_libraries(tumble_${folder} PUBLIC tumble_runtime)
  endif()
  foreach(seen ${arg_SEES})
    # PRIVATE: seeing a folder is not passed on to whoever sees this one.
    target_link_libraries(tumble_${folder} PRIVATE tumble_${seen})
  endforeach()
  tumble_warnings(tumble_${folder})
  set_property(GLOBAL APPEND PROPERTY TUMBLE_GAME_LAYERS tumble_${folder})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/${folder}.cmake CONTENT
    "set(sees_${folder} \"${sees}\")\nset(roots_${folder} \"$<TARGET_PROPERTY:tumble_${folder},INCLUDE_DIRECTORIES>\")\n")
endfunction()
