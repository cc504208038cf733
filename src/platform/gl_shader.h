#pragma once
// Small helpers shared by the OpenGL drawing code.

#include <string>

namespace tumble {

// The first lines of every shader: the sources themselves start without a
// #version line and keep to what OpenGL ES 3.0 also has, so a GLES/WebGL2
// build changes only this header (version and default precisions).
extern const char* const kShaderHeader;

// GLSL: the corner, in clip space, of one triangle that covers the whole
// screen, for vertex gl_VertexID of a three-vertex draw without attributes.
// Spliced into shader sources as a string literal.
#define TUMBLE_FULL_SCREEN_CORNER "vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0)"

// Compiles and links a vertex and a fragment shader (each after
// kShaderHeader); 0 with the compiler's message on failure. `label` names the
// program in the message.
unsigned compileProgram(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace tumble
