# The build refuses layer-breaking includes in a game folder: the include
# check rejects each bad probe naming its file and line, the compiler cannot
# find a platform header through a game folder's include roots, and a clean
# probe passes both.
#
#   cmake -DSOURCE=<repo> -DLAYERS=<build>/layers -DCOMPILER=<c++> -P refuse.cmake

set(probes ${SOURCE}/tests/layers/probes)
set(check ${SOURCE}/cmake/layer_includes.cmake)
set(failures 0)

function(check_folder probe expect_ok pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${probes}/${probe} -DSEES=runtime -P ${check}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(expect_ok AND NOT code EQUAL 0)
    message(SEND_ERROR "include check refused the clean probe '${probe}':\n${text}")
  elseif(NOT expect_ok AND code EQUAL 0)
    message(SEND_ERROR "include check let probe '${probe}' through")
  elseif(NOT expect_ok AND NOT text MATCHES "${pattern}")
    message(SEND_ERROR "include check refused '${probe}' without naming '${pattern}':\n${text}")
  endif()
endfunction()

function(compile probe expect_ok pattern)
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${LAYERS}/runtime ${probes}/${probe}/probe.cpp
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(expect_ok AND NOT code EQUAL 0)
    message(SEND_ERROR "the clean probe '${probe}' does not compile with runtime/ alone:\n${text}")
  elseif(NOT expect_ok AND NOT text MATCHES "${pattern}")
    message(SEND_ERROR "probe '${probe}' compiled, or failed for another reason:\n${text}")
  endif()
endfunction()

check_folder(platform_header FALSE "probe.cpp:2: \"platform/bullet_physics.h\" is outside")
check_folder(third_party FALSE "probe.cpp:3: <nlohmann/json.hpp> is not a standard library header")
check_folder(escape FALSE "probe.cpp:3: .*is outside")
check_folder(game_header FALSE "probe.cpp:2: \"block/player.h\" is outside")
check_folder(clean TRUE "")
compile(platform_header FALSE "platform/bullet_physics.h: No such file")
compile(game_header FALSE "block/player.h: No such file")
compile(clean TRUE "")
