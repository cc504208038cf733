# The build refuses layer-breaking includes in a game folder: the include
# check rejects each bad probe naming its file and line, the compiler cannot
# find a platform header through a game folder's include roots, and a clean
# probe passes both.
#
#   cmake -DSOURCE=<repo> -DLAYERS=<build>/layers -DCOMPILER=<c++> -P refuse.cmake

set(probes ${SOURCE}/tests/layers/probes)
set(check ${SOURCE}/cmake/layer_includes.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

function(check_folder probe expect_ok pattern)
  expect("the include check" ${probe} ${expect_ok} "${pattern}"
         ${CMAKE_COMMAND} -DFOLDER=${probes}/${probe} -DSEES=runtime -P ${check})
endfunction()

# A folder that sees a game folder through one header alone.
function(check_narrowed probe expect_ok pattern)
  expect("the include check, seeing rolling/ through its events header" ${probe} ${expect_ok} "${pattern}"
         ${CMAKE_COMMAND} -DFOLDER=${probes}/${probe} -DSEES=runtime,rolling -DONLY=rolling/block_events.h
         -P ${check})
endfunction()

# runtime/'s include roots as the build gives them (the browser build's
# also hold its compat headers).
include(${LAYERS}/runtime.cmake)
set(runtime_flags "")
foreach(root ${roots_runtime})
  list(APPEND runtime_flags -I${root})
endforeach()

function(compile probe expect_ok pattern)
  expect("the compiler with runtime/ alone" ${probe} ${expect_ok} "${pattern}"
         ${COMPILER} -std=c++20 -fsyntax-only ${runtime_flags} ${probes}/${probe}/probe.cpp)
endfunction()

check_folder(platform_header FALSE "probe.cpp:2: \"platform/bullet_physics.h\" is outside")
check_folder(third_party FALSE "probe.cpp:3: <nlohmann/json.hpp> is not a standard library header")
check_folder(escape FALSE "probe.cpp:3: .*is outside")
check_folder(game_header FALSE "probe.cpp:2: \"rolling/player.h\" is outside")
check_folder(clean TRUE "")
check_narrowed(game_header FALSE "probe.cpp:2: \"rolling/player.h\": of rolling/ this folder may include only rolling/block_events.h")
check_narrowed(events_header TRUE "")
compile(platform_header FALSE "platform/bullet_physics.h${not_found}")
compile(game_header FALSE "rolling/player.h${not_found}")
compile(clean TRUE "")
