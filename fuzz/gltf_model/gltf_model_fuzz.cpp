// Any bytes as a model file (.glb when it starts as one, .gltf otherwise): the
// loader never crashes nor reads outside its folder; a model it returns has
// whole triangles whose indices name its vertices and images whose pixels
// match their size; a refused one says why.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "frontends/sdl/render/meshes.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = kbfuzz::Text(data, size);
    const std::string root = kbfuzz::ScratchDir() + "/models";
    const std::string file = root + (text.compare(0, 4, "glTF") == 0 ? "/m.glb" : "/m.gltf");
    kbfuzz::WriteFile(file, text);
    kb::meshes::Model model;
    std::string err;
    bool ok = kb::meshes::LoadGltf(file, root, model, err);
    std::remove(file.c_str());
    if (!ok) {
        KB_FUZZ_CHECK(!err.empty());
        return 0;
    }
    for (const auto& part : model.parts) {
        KB_FUZZ_CHECK(part.mesh.indices.size() % 3 == 0);
        for (uint32_t i : part.mesh.indices)
            KB_FUZZ_CHECK(i < static_cast<uint32_t>(part.mesh.vertexCount()));
        KB_FUZZ_CHECK(part.image < static_cast<int>(model.images.size()));
    }
    for (const auto& image : model.images)
        KB_FUZZ_CHECK(image.rgba.size() ==
                      static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    return 0;
}
