# The WebAssembly build (Emscripten): scripts/build-web configures it with
#   emcmake cmake -DTUMBLE_WEB=ON -DTUMBLE_WEB_PREFIX=<libraries from scripts/web-libs>
# and builds three kinds of program from the same game code:
#   page/tumble.{js,wasm,data}  the browser version (index.html loads it)
#   tumble.js                   the command-line program, for node (headless runs, replays)
#   test_<area>.js              the headless test areas, for node
# The desktop-only backends (the SDL/OpenGL window, the xdg-open link opener,
# and the SQLite store in the page) give way to the twins in platform/web/.

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TUMBLE_WEB needs Emscripten's toolchain; run scripts/build-web")
endif()
set(TUMBLE_WEB_PREFIX "" CACHE PATH "folder of the libraries built by scripts/web-libs")
if(NOT EXISTS "${TUMBLE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TUMBLE_WEB_PREFIX (${TUMBLE_WEB_PREFIX}) holds no libraries; run scripts/build-web")
endif()
set(P ${TUMBLE_WEB_PREFIX})

# Exceptions are caught (bad scene files, input lines); coroutines come from
# the library's experimental header through the compat folder.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web/compat)
include_directories(SYSTEM ${P}/include ${P}/include/SDL2 ${P}/include/bullet)

function(tumble_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

file(GLOB RUNTIME_SOURCES CONFIGURE_DEPENDS src/runtime/*.cpp)
add_library(tumble_runtime STATIC ${RUNTIME_SOURCES})
target_include_directories(tumble_runtime PUBLIC src)
tumble_warnings(tumble_runtime)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  src/boards/*.cpp src/rolling/*.cpp src/paint/*.cpp src/classic/*.cpp src/shell/*.cpp)
add_library(tumble_game STATIC ${GAME_SOURCES})
target_link_libraries(tumble_game PUBLIC tumble_runtime)
tumble_warnings(tumble_game)

set(bullet_libs ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
set(sdl_libs ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a ${P}/lib/libSDL2.a)

# Backends every wasm program shares: all of platform/ but the desktop-only ones.
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
set(desktop_only sdl_window.cpp sqlite_store.cpp xdg_link_opener.cpp)
foreach(f ${desktop_only})
  list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/${f})
endforeach()
add_library(tumble_platform STATIC ${PLATFORM_SOURCES})
target_link_libraries(tumble_platform PUBLIC tumble_runtime ${bullet_libs} ${sdl_libs})
tumble_warnings(tumble_platform)

# The command line's store on files (node reaches the real file system).
add_library(tumble_platform_files STATIC src/platform/sqlite_store.cpp)
target_link_libraries(tumble_platform_files PUBLIC tumble_platform ${P}/lib/libsqlite3.a)
tumble_warnings(tumble_platform_files)

# The browser's twins.
file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(tumble_platform_web STATIC ${WEB_PLATFORM_SOURCES})
target_link_libraries(tumble_platform_web PUBLIC tumble_platform)
tumble_warnings(tumble_platform_web)

# The program's wiring, less the desktop window loop and the backend choice.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp tools/*.cpp)
foreach(f main.cpp windowed.cpp service_set.cpp)
  list(REMOVE_ITEM APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/app/${f})
endforeach()
add_library(tumble_app_core STATIC ${APP_SOURCES})
target_include_directories(tumble_app_core PUBLIC tools)
target_link_libraries(tumble_app_core PUBLIC tumble_game tumble_platform)
tumble_warnings(tumble_app_core)

# For node: the same command line as the desktop's, without the window.
add_library(tumble_app STATIC src/app/service_set.cpp src/app/web/no_window.cpp)
target_link_libraries(tumble_app PUBLIC tumble_app_core tumble_platform_files)
tumble_warnings(tumble_app)
set(node_link -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

add_executable(tumble src/app/main.cpp)
target_link_libraries(tumble PRIVATE tumble_app)
target_link_options(tumble PRIVATE ${node_link})
tumble_warnings(tumble)

# The browser version. Its data folder is packed by scripts/build-web
# (TUMBLE_WEB_DATA) and preloaded into /data before main() runs.
set(TUMBLE_WEB_DATA "" CACHE PATH "folder packed as the page's /data (scenes, levels, fonts)")
add_executable(tumble_page src/app/web/web_main.cpp src/app/web/web_services.cpp)
target_link_libraries(tumble_page PRIVATE tumble_app_core tumble_platform_web)
set_target_properties(tumble_page PROPERTIES OUTPUT_NAME tumble RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_options(tumble_page PRIVATE
  -sENVIRONMENT=web -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  --js-library=${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web/library.js
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]" "-sEXPORTED_RUNTIME_METHODS=[ccall]"
 )
if(TUMBLE_WEB_DATA)
  target_link_options(tumble_page PRIVATE "--preload-file=${TUMBLE_WEB_DATA}@/data")
  file(GLOB_RECURSE web_data_files CONFIGURE_DEPENDS ${TUMBLE_WEB_DATA}/*)
  set_property(TARGET tumble_page APPEND PROPERTY LINK_DEPENDS ${web_data_files})
endif()
tumble_warnings(tumble_page)

# The headless test areas under node (the window's need a display and GL;
# services' test the desktop's own backends).
enable_testing()
set(TUMBLE_WEB_TEST_AREAS runtime rolling boards physics tweens store paint classic shell)
find_program(NODE_EXECUTABLE node REQUIRED)
# WebAssembly has no processes and Emscripten's file locks do nothing: the
# cases that start the program (std::system, popen), fork a child or hold a
# lock from a second connection run in the native suite only. A new such
# case fails here at once; name it below.
set(wasm_skip_runtime "Headless.TheProgram*")
set(wasm_skip_boards "Cli.*")
set(wasm_skip_rolling "SpeedField.ANonPositiveSpeedIsRefusedAtLoadWithStatus2")
set(wasm_skip_paint "PaintCli.*")
# The wasm SQLite (for these tests only; the page keeps progress in
# localStorage) runs in exclusive locking mode, so no other store's -wal can
# be laid beside a file the way the native case does.
set(wasm_skip_store "Store.AFileWeCannotReadIsKeptAside:Store.AWriteThatFailsDuringPlay*:Store.EveryAcknowledgedWriteSurvivesSigkill:Store.AnotherStoresLogBesideOurFileIsKeptAsideNotReplayed")
foreach(area ${TUMBLE_WEB_TEST_AREAS})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/${area})
  file(GLOB area_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT area_sources)
    continue()
  endif()
  add_executable(test_${area} ${area_sources})
  target_link_libraries(test_${area} PRIVATE tumble_app ${P}/lib/libgmock.a ${P}/lib/libgtest_main.a ${P}/lib/libgtest.a)
  target_include_directories(test_${area} PRIVATE tests)
  target_compile_definitions(test_${area} PRIVATE
    TUMBLE_TEST_DIR="${dir}" TUMBLE_BINARY="$<TARGET_FILE:tumble>")
  target_link_options(test_${area} PRIVATE ${node_link})
  tumble_warnings(test_${area})
  add_dependencies(test_${area} tumble)
  set(filter "")
  if(DEFINED wasm_skip_${area})
    set(filter "--gtest_filter=-${wasm_skip_${area}}")
  endif()
  add_test(NAME wasm_${area} COMMAND ${NODE_EXECUTABLE} --no-experimental-fetch $<TARGET_FILE:test_${area}> ${filter}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(wasm_${area} PROPERTIES LABELS wasm)
endforeach()
