#include "engine/core/content_path.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"

namespace kb {

namespace fs = std::filesystem;

std::optional<std::string> ContentPath(const std::string& contentDir, const std::string& resource) {
    if (resource.empty() || resource.size() > 1024) return std::nullopt;
    if (resource.find('\0') != std::string::npos || resource.find('\\') != std::string::npos)
        return std::nullopt;
    fs::path rel(resource);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::path(contentDir), ec);
    if (ec) return std::nullopt;
    fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return std::nullopt;
    // A symbolic link inside content must not lead out of it either.
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end()) return std::nullopt;
    return full.string();
}

bool ReadContentFile(const std::string& resource, std::string& out, std::string& err) {
    Engine* e = Engine::current();
    std::string dir = e ? e->contentDir() : std::string("content");
    auto path = ContentPath(dir, resource);
    if (!path) {
        err = "refused resource name '" + resource + "' (outside content)";
        return false;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        err = "cannot open '" + resource + "'";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace kb
