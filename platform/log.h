// The debug log: one line per call. Sinks are where lines go (standard output,
// a file, memory for tests); with none attached, lines go to standard output.
// A trace prefix (frame number and game time, tab-separated) can be switched on
// for headless runs so two runs can be compared line by line.
#pragma once

#include <string>
#include <vector>

namespace kb {

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(const std::string& line) = 0;
};

class Debug {
  public:
    static void Log(const std::string& line);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // When on, each line is written as "<frame>\t<time>\t<line>".
    static void SetTrace(bool on);
};

// Keeps every line, for tests.
class MemoryLogSink : public LogSink {
  public:
    MemoryLogSink();
    ~MemoryLogSink() override;
    void Write(const std::string& line) override { lines.push_back(line); }
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    std::vector<std::string> lines;
};

class StdoutLogSink : public LogSink {
  public:
    void Write(const std::string& line) override;
};

class FileLogSink : public LogSink {
  public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool ok() const { return file_ != nullptr; }
    void Write(const std::string& line) override;

  private:
    void* file_ = nullptr;
};

}  // namespace kb
