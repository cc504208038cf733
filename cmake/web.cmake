# What the WebAssembly build (Emscripten) does differently; the layers, their
# checks and the warnings are CMakeLists.txt's, as for the desktop.
# scripts/build-web configures it with
#   emcmake cmake -DTUMBLE_WEB=ON -DTUMBLE_WEB_PREFIX=<libraries from scripts/web-libs>
# and it builds three kinds of program from the same game code:
#   page/tumble.{js,wasm,data}  the browser version (index.html loads it)
#   tumble.js                   the command-line program, for node (headless runs, replays)
#   test_<area>.js              the test areas, for node
# The desktop window and the xdg-open link opener are left out; the page
# plays with the twins in platform/web/ and keeps progress in localStorage,
# so it links no SQLite either (the command line for node keeps its store
# on files, as the desktop's does).

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TUMBLE_WEB needs Emscripten's toolchain; run scripts/build-web")
endif()
if(TUMBLE_SANITIZE OR TUMBLE_FUZZ)
  message(FATAL_ERROR "TUMBLE_WEB builds without the sanitizers and the fuzz targets")
endif()
set(TUMBLE_WEB_PREFIX "" CACHE PATH "folder of the libraries built by scripts/web-libs")
if(NOT EXISTS "${TUMBLE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TUMBLE_WEB_PREFIX (${TUMBLE_WEB_PREFIX}) holds no libraries; run scripts/build-web")
endif()
set(P ${TUMBLE_WEB_PREFIX})
find_program(TUMBLE_NODE_EXECUTABLE node REQUIRED)
# Emscripten 3.1.6's loader takes node 18's fetch for a browser's.
set(TUMBLE_NODE ${TUMBLE_NODE_EXECUTABLE} --no-experimental-fetch)

# Exceptions are caught (bad scene files, input lines), with WebAssembly's
# own exception handling: no JavaScript call around every call that may
# throw, so the program is smaller and its calls cheaper (every browser
# with WebGL 2 that phones run today has it, and node does). Coroutines
# come from the library's experimental header through the compat folder,
# which clang would otherwise warn about at every include.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web/compat)
# The header-only libraries (JSON, CLI11, GLM) are linked into the prefix too.
include_directories(SYSTEM ${P}/include ${P}/include/SDL2 ${P}/include/bullet)

set(TUMBLE_PLATFORM_LIBS
  ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a
  ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a ${P}/lib/libSDL2.a ${P}/lib/libsqlite3.a)
set(TUMBLE_APP_LIBS "")
set(TUMBLE_TEST_LIBS ${P}/lib/libgmock.a ${P}/lib/libgtest_main.a ${P}/lib/libgtest.a)
set(TUMBLE_LEFT_OUT sdl_window.cpp glx_present.cpp xdg_link_opener.cpp thread_work.cpp sdl_clipboard.cpp)
set(TUMBLE_WINDOW_SOURCES src/app/web/no_window.cpp)
# node reaches the real file system (data folder, stores, test files).
set(TUMBLE_PROGRAM_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The browser version: the app's core with the browser's twins. Its data
# folder is packed by scripts/build-web (TUMBLE_WEB_DATA) and preloaded into
# /data before main() runs.
set(TUMBLE_WEB_DATA "" CACHE PATH "folder packed as the page's /data (scenes, levels, fonts)")
function(tumble_web_page)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/*.cpp)
  add_library(tumble_platform_web STATIC ${sources})
  target_link_libraries(tumble_platform_web PUBLIC tumble_platform)
  tumble_warnings(tumble_platform_web)

  # An archive, so that the page links only what it uses of the core.
  add_library(tumble_app_page STATIC src/app/web/web_services.cpp)
  target_link_libraries(tumble_app_page PUBLIC tumble_app_core tumble_platform_web)
  tumble_warnings(tumble_app_page)

  add_executable(tumble_page src/app/web/web_main.cpp)
  target_link_libraries(tumble_page PRIVATE tumble_app_page)
  set_target_properties(tumble_page PROPERTIES OUTPUT_NAME tumble RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
  target_link_options(tumble_page PRIVATE
    -sENVIRONMENT=web -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    --js-library=${PROJECT_SOURCE_DIR}/src/platform/web/library.js
    --pre-js=${PROJECT_SOURCE_DIR}/src/platform/web/early_start.js
    # Extensions are enabled by the code that uses one (none does), not all
    # of them at once while the context is made, before the first frame.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]" "-sEXPORTED_RUNTIME_METHODS=[ccall]"
    # The page is downloaded: the last optimisation pass over the whole
    # program is for size (the code itself is compiled for speed).
    $<$<CONFIG:Release>:-Oz>)
  if(TUMBLE_WEB_DATA)
    target_link_options(tumble_page PRIVATE "--preload-file=${TUMBLE_WEB_DATA}@/data")
    file(GLOB_RECURSE web_data_files CONFIGURE_DEPENDS ${TUMBLE_WEB_DATA}/*)
    set_property(TARGET tumble_page APPEND PROPERTY LINK_DEPENDS ${web_data_files})
  endif()
  # The page's own JavaScript goes into tumble.js too: an edit relinks it.
  set_property(TARGET tumble_page APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/web/library.js ${PROJECT_SOURCE_DIR}/src/platform/web/early_start.js)
  tumble_warnings(tumble_page)
endfunction()

# A test area runs as one node process; the cases defined with NATIVE_TEST
# (tests/support/native_only.h) carry the prefix NativeOnly_ here and are
# filtered out.
function(tumble_web_test area)
  add_test(NAME wasm_${area} COMMAND ${TUMBLE_NODE} $<TARGET_FILE:test_${area}> "--gtest_filter=-*.NativeOnly_*"
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(wasm_${area} PROPERTIES LABELS "wasm;${area}")
endfunction()
