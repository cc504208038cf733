#pragma once
// Small helpers shared by the OpenGL drawing code.

#include <string>

namespace tumble {

// The first lines of every shader: the sources themselves start without a
// #version line and keep to what OpenGL ES 3.0 also has, so a GLES/WebGL2
// build changes only this header (version and default precisions).
extern const char* const kShaderHeader;

// Compiles and links a vertex and a fragment shader (each after
// kShaderHeader); 0 with the compiler's message on failure. `label` names the
// program in the message.
unsigned compileProgram(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace tumble
