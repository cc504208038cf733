#pragma once
// Small helpers shared by the OpenGL drawing code.

#include <string>

namespace tumble {

// Compiles and links a vertex and a fragment shader; 0 with the compiler's
// message on failure. `label` names the program in the message.
unsigned compileProgram(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace tumble
