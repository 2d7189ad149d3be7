/*
 * Passes each log line to every registered sink under one lock, or to stdout while there are no
 * sinks. Sinks are held as plain pointers that the list does not own: a memory sink adds and
 * removes itself with its lifetime, while a file sink has to be added by its user and removed
 * before it is destroyed.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/time.h"

namespace kb {

namespace {
// Lines may come from SDK threads too (through the main-thread queue they should
// not, but a log line must never be the thing that races), hence the lock.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> s;
    return s;
}
bool g_trace = false;
}  // namespace

void Debug::Log(const std::string& line) {
    std::string text = line;
    if (g_trace) {
        // Frame 12 at 0.24 seconds gives "12", a tab, "0.2400", a tab, then the line.
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "%d\t%.4f\t", Time::frameCount(),
                      Time::timeAsDouble());
        text = prefix + line;
    }
    // Held while the sinks write, so a sink's Write must not log or change the sink list: this
    // mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> g(Lock());
    if (Sinks().empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        return;
    }
    for (LogSink* s : Sinks()) s->Write(text);
}

void Debug::AddSink(LogSink* sink) {
    std::lock_guard<std::mutex> g(Lock());
    Sinks().push_back(sink);
}

void Debug::RemoveSink(LogSink* sink) {
    std::lock_guard<std::mutex> g(Lock());
    auto& v = Sinks();
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Debug::SetTrace(bool on) {
    g_trace = on;
}

MemoryLogSink::MemoryLogSink() {
    Debug::AddSink(this);
}
MemoryLogSink::~MemoryLogSink() {
    Debug::RemoveSink(this);
}

bool MemoryLogSink::Contains(const std::string& text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds 1, and an empty text matches
// every line.
int MemoryLogSink::Count(const std::string& text) const {
    int n = 0;
    for (auto& l : lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void StdoutLogSink::Write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

FileLogSink::FileLogSink(const std::string& path) {
    // An existing file is emptied. When the open fails, file_ is null and Write drops its lines.
    file_ = std::fopen(path.c_str(), "w");
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(static_cast<FILE*>(file_));
}

void FileLogSink::Write(const std::string& line) {
    if (!file_) return;
    auto* f = static_cast<FILE*>(file_);
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    // Flushed per line so that what was logged is already out of the process if it crashes.
    std::fflush(f);
}

}  // namespace kb
