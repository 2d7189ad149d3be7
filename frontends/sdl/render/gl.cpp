/*
 * Wraps the raw GL calls for building shader programs, reading errors and keeping offscreen
 * framebuffers. Program building runs both sources through one compile step that puts the prelude
 * in front, then links; a failure at either step deletes what was made so far and hands back 0
 * with the driver's log. A render target owns its GL names: it keeps them while size, sample count
 * and colour kind stay the same, and frees them before building anew. These functions need a
 * current GL context, apart from the prelude, which is plain text.
 */
#include "frontends/sdl/render/gl.h"

#include <vector>

namespace kb::gl {

const char* ShaderPrelude() {
#ifdef KB_GLES
    // GLSL ES gives fragment shaders no default precision for float, nor any stage one for
    // sampler2DShadow, so both are set here. The version directive has to come first and end in a
    // newline.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {
GLuint Compile(GLenum kind, const char* src, std::string& err) {
    GLuint s = glCreateShader(kind);
    // GL joins the two strings in order; null lengths mean both are read up to their terminating
    // zero.
    const char* parts[2] = {ShaderPrelude(), src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The buffer starts zeroed and holds at least one char, so an empty log still reads as an
        // empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        err = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
              log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* vs, const char* fs, std::string& err) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, err);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, err);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps attached shaders alive, so this only marks them; they go when the program
    // is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        err = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

std::string TakeError() {
    GLenum e = glGetError();
    std::string out;
    if (e != GL_NO_ERROR) out = "GL error " + std::to_string(static_cast<unsigned>(e));
    // GL may hold several error flags and returns one per call. The rest are drained so that they
    // aren't blamed on later calls.
    while (glGetError() != GL_NO_ERROR) {
    }
    return out;
}

bool RenderTarget::Ensure(int w, int h, int s, bool colorTexture) {
    if (fbo && w == width && h == height && s == samples && colorTexture == colorIsTexture)
        return true;
    Release();
    width = w;
    height = h;
    samples = s;
    // Release picks the matching delete call by this flag, so it must agree with what is created
    // below.
    colorIsTexture = colorTexture && s == 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (colorIsTexture) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter wants mipmaps; with level 0 alone the texture would be
        // incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        if (s > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (s > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Release zeroes the fields, so the next Ensure tries again instead of taking the early
    // return.
    if (!ok) Release();
    return ok;
}

void RenderTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) {
        if (colorIsTexture)
            glDeleteTextures(1, &color);
        else
            glDeleteRenderbuffers(1, &color);
    }
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = samples = 0;
    colorIsTexture = false;
}

}  // namespace kb::gl
