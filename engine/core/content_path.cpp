/*
 * Turns a resource name into a path held under the content folder, reads the file behind it whole,
 * and parses JSON text within one shared set of limits. ReadContentFile chains the first two:
 * ContentPath decides whether the name may be used at all, then ReadRegularFile opens the resolved
 * path and checks what it opened. Parsing is a separate call, so content that is not JSON can be
 * read the same way with its own size limit.
 */
#include "engine/core/content_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/engine.h"

namespace kb {

namespace fs = std::filesystem;

JsonLimits ContentJsonLimits() {
    return JsonLimits{kMaxContentTextBytes, 64, 4096};
}

std::optional<std::string> ContentPath(const std::string& contentDir, const std::string& resource) {
    if (resource.empty() || resource.size() > 1024) return std::nullopt;
    if (resource.find('\0') != std::string::npos || resource.find('\\') != std::string::npos)
        return std::nullopt;
    fs::path rel(resource);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Whole path parts are compared: "a/../b" is refused even though it would end up inside, while
    // a file called "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::path(contentDir), ec);
    if (ec) return std::nullopt;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a missing
    // file still gets a path here and fails later, at the open.
    fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return std::nullopt;
    // A symbolic link inside content must not lead out of it either.
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    // The match is part by part, not by text: with root "/g/content", the path "/g/content2/a"
    // differs at the second name and is refused.
    if (r != root.end()) return std::nullopt;
    return full.string();
}

bool ReadRegularFile(const std::string& path, const std::string& shownName, std::string& out,
                     std::string& err, size_t maxBytes) {
    // Opened without blocking so a named pipe cannot hold the open up; its kind
    // and size are then checked on what was opened, not on the name.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        err = "cannot open '" + shownName + "': " + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on each return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = "'" + shownName + "' is not a regular file";
        return false;
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
        err = "'" + shownName + "' is " + std::to_string(st.st_size) +
              " bytes, over the limit of " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // A regular file never blocks, but it may still grow while it is read:
    // read at most one byte past the limit to see that.
    std::string data;
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // A full buffer does not yet mean the end of the file. A 10-byte file fills its 10 bytes,
        // the buffer grows to 4106, and the next read returns 0. With a limit of 10 it grows only
        // to 11, and an eleventh byte proves the file too large.
        if (got == data.size()) {
            if (data.size() > maxBytes) break;
            data.resize(std::min(maxBytes + 1, data.size() + 4096));
        }
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = "cannot read '" + shownName + "': " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes) {
        err = "'" + shownName + "' grew over the limit of " + std::to_string(maxBytes) +
              " bytes while it was read";
        return false;
    }
    data.resize(got);
    out = std::move(data);
    return true;
}

bool ReadContentFile(const std::string& resource, std::string& out, std::string& err,
                     size_t maxBytes) {
    Engine* e = Engine::current();
    std::string dir = e ? e->contentDir() : std::string("content");
    auto path = ContentPath(dir, resource);
    if (!path) {
        err = "refused resource name '" + resource + "' (outside content)";
        return false;
    }
    return ReadRegularFile(*path, resource, out, err, maxBytes);
}

bool ParseContentJson(const std::string& resource, const std::string& text, json& out,
                      std::string& err) {
    std::string why;
    if (ParseJsonText(text, out, why, ContentJsonLimits())) return true;
    err = resource + ": " + why;
    return false;
}

}  // namespace kb
