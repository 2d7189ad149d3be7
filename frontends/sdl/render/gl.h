// Small OpenGL helpers shared by the renderer and the interface drawer.
// Shaders are written once in the subset that compiles both as GLSL 3.30 core
// and as GLSL ES 3.00, so a phone build only swaps the first line.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace kb::gl {

// The version line (and default precisions) put in front of every shader.
const char* ShaderPrelude();

// Compiles and links; 0 with `err` holding the driver's message on failure.
GLuint BuildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& err);

// The first GL error since the last call, as text ("" when none).
std::string TakeError();

// A framebuffer with a colour and a depth attachment (multisampled or not).
struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool colorIsTexture = false;
    // (Re)creates it at this size; false when the driver refuses the combination.
    bool Ensure(int w, int h, int samples, bool colorTexture);
    void Release();
};

}  // namespace kb::gl
