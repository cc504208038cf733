#pragma once
// The OpenGL entry points: desktop OpenGL 3.3 core through libepoxy, or, in
// the browser build, OpenGL ES 3.0 (WebGL 2). Drawing code keeps to what
// both offer; shaders are written for 3.3 core and compileProgram() turns
// them into ES 3.0 ones.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
