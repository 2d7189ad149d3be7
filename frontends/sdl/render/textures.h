// Textures by name: "builtin/<name>" ones are painted in code (surfaces for
// roads, grass, buildings; interface shapes for panels and buttons), every other
// name is an image file under content/ read with stb_image. A name that cannot
// be read logs one line and draws as plain white, never as garbage.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

namespace kb {

struct GpuTexture {
    GLuint id = 0;
    int width = 1, height = 1;
    // Pixels kept unstretched at each edge when drawn 9-sliced.
    int border = 0;
    bool loaded = false;  // false: the white stand-in
};

class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // `folder` is where a bare file name is looked for ("textures", "sprites").
    const GpuTexture& Get(const std::string& name, const std::string& folder = "textures");
    const GpuTexture& White();
    GLuint Upload(const unsigned char* rgba, int w, int h, bool mipmaps, bool repeat);
    // Applies QualitySettings' texture limit and anisotropy when they changed.
    void ApplyQuality();
    // On a software rasteriser mipmaps are filtered bilinearly and without
    // anisotropy: trilinear and anisotropic filtering cost it dearly.
    void SetSoftware(bool on) { software_ = on; }
    void Release();

    // The painted textures, for tests and tools: RGBA, `size` x `size`; false
    // for an unknown name.
    static bool Paint(const std::string& name, std::vector<unsigned char>& rgba, int& size,
                      int& border);

  private:
    // `levels`: how many mipmap levels the texture has (1 without mipmaps).
    void Configure(GLuint id, bool mipmaps, int levels);
    std::map<std::string, GpuTexture> cache_;
    std::vector<std::pair<GLuint, int>> mipmapped_;  // texture, mipmap levels
    int appliedLimit_ = -1, appliedAniso_ = -1, appliedLevel_ = -1;
    bool software_ = false;
};

}  // namespace kb
