#pragma once
// A case the WebAssembly build cannot run, defined where it is with the
// reason once:
//
//   NATIVE_TEST(Cli, SolvePrintsTheMoves, "starts the program") { ... }
//   NATIVE_TEST_F(Store, SurvivesSigkill, "forks a child") { ... }
//
// Under node, WebAssembly has no processes (std::system, popen, fork) and
// Emscripten's file locks lock nothing. There the case is named
// NativeOnly_<name>, and the wasm test runs filter that prefix out
// (cmake/web.cmake); the native build runs it under its own name.

#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#define TUMBLE_NATIVE_NAME(name) NativeOnly_##name
#else
#define TUMBLE_NATIVE_NAME(name) name
#endif

#define NATIVE_TEST(suite, name, why)                               \
    static_assert(sizeof(why) > 1, "a native-only case says why"); \
    TEST(suite, TUMBLE_NATIVE_NAME(name))
#define NATIVE_TEST_F(fixture, name, why)                           \
    static_assert(sizeof(why) > 1, "a native-only case says why"); \
    TEST_F(fixture, TUMBLE_NATIVE_NAME(name))
