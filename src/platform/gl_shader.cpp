/*
 * Turns a pair of GLSL sources into a linked OpenGL program. Each stage is compiled with the
 * shared header in front, then both are linked; the first step that fails ends the work, puts the
 * driver's log into the caller's error text and yields 0, with the objects made so far deleted. A
 * current GL context is needed throughout.
 */
#include "platform/gl_shader.h"

#include "platform/gl_api.h"

namespace tumble {

#if defined(__EMSCRIPTEN__)
// WebGL 2 compiles OpenGL ES 3.0 shaders; default precisions as high as the desktop's.
const char* const kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
const char* const kShaderHeader = "#version 330 core\n";
#endif

namespace {
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL reports a length of 0 when there is no log; one character is kept so that the string is
    // not empty.
    std::string log(std::size_t(length > 0 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // The driver joins both strings, which puts #version first, as GLSL demands.
    const char* parts[2] = {kShaderHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

unsigned compileProgram(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string detail;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, detail);
    if (!vs) {
        error = std::string(label) + " vertex shader: " + detail;
        return 0;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, detail);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(label) + " fragment shader: " + detail;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion, so from here on deleting the
    // program frees all three.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string(label) + " program: " + infoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace tumble
