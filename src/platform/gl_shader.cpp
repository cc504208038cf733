#include "platform/gl_shader.h"

#include "platform/gl_api.h"

#include <string_view>

namespace tumble {

namespace {
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(std::size_t(length > 0 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

#if defined(__EMSCRIPTEN__)
// WebGL 2 compiles OpenGL ES 3.0 shaders: our 3.3 core sources need only
// another first line and default precisions (high, as the desktop has).
std::string portable(const char* source) {
    std::string_view text(source);
    constexpr std::string_view kDesktop = "#version 330 core";
    if (!text.starts_with(kDesktop)) return std::string(text);
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n" +
           std::string(text.substr(kDesktop.size()));
}
#else
std::string portable(const char* source) { return source; }
#endif

GLuint compile(GLenum kind, const char* original, std::string& error) {
    std::string text = portable(original);
    const char* source = text.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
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
