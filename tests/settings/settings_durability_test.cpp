// Values outlive the process that wrote them, a kill -9 in the middle of a burst
// of writes leaves only committed values, and a failed write (full disk) keeps
// the previous value.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/settings/settings_internal.h"
#include "settings_fixture.h"

namespace kb::test {
namespace {

// A text that says which iteration wrote it, of varying length (several pages).
std::string Pattern(int i) {
    return std::string(3000 + i % 5000, static_cast<char>('a' + i % 26)) + "#" + std::to_string(i);
}

// Runs body in a forked child with no database open in either process while it
// starts (a SQLite connection must not cross a fork). Returns the wait status.
template <class Body>
pid_t Spawn(Body body) {
    Settings::Close();
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

TEST_F(SettingsTest, ValuesSurviveClosingAndReopening) {
    ASSERT_TRUE(Settings::SetInt("i", -17));
    ASSERT_TRUE(Settings::SetFloat("f", 0.1f));
    ASSERT_TRUE(Settings::SetString("s", Pattern(9)));
    ASSERT_TRUE(Settings::SetInt("gone", 1));
    ASSERT_TRUE(Settings::DeleteKey("gone"));
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir_));
    EXPECT_EQ(Settings::GetInt("i"), -17);
    EXPECT_EQ(Settings::GetFloat("f"), 0.1f);
    EXPECT_EQ(Settings::GetString("s"), Pattern(9));
    EXPECT_FALSE(Settings::HasKey("gone"));
}

TEST_F(SettingsTest, ValuesWrittenByAnotherProcessSurviveItsExit) {
    ASSERT_TRUE(Settings::SetInt("before", 1));
    const std::string dir = dir_;
    // The child exits without closing, as a game that calls exit() might.
    pid_t pid = Spawn([&dir] {
        if (!Settings::Open(dir) || Settings::GetInt("before") != 1) return 3;
        bool ok = Settings::SetInt("n", 7) && Settings::SetFloat("f", -2.5f) &&
                  Settings::SetString("s", "from the child") && Settings::DeleteKey("before");
        return ok ? 0 : 4;
    });
    int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    ASSERT_TRUE(Settings::Open(dir_));
    EXPECT_EQ(Settings::GetInt("n"), 7);
    EXPECT_EQ(Settings::GetFloat("f"), -2.5f);
    EXPECT_EQ(Settings::GetString("s"), "from the child");
    EXPECT_FALSE(Settings::HasKey("before"));
}

// The child writes forever; it is killed at a different moment each round and
// the next round continues from what survived. Per iteration i it writes
// a=i, b=i (separate transactions), then c=i, s=Pattern(i), d=i in one batch,
// then n=i; so after the kill, with v the surviving n, a and b are v or v+1
// with b <= a, and c, s, d are from one iteration, v or v+1.
TEST_F(SettingsTest, KillDuringABurstLeavesOnlyCommittedValues) {
    constexpr int kSignalAfter = 40;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int start = Settings::GetInt("n");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string dir = dir_;
        pid_t pid = Spawn([&] {
            close(fds[0]);
            if (!Settings::Open(dir)) return 3;
            for (int i = Settings::GetInt("n") + 1;; ++i) {
                if (!Settings::SetInt("a", i) || !Settings::SetInt("b", i)) return 4;
                {
                    settings::Batch batch;
                    bool ok = batch.ok() && Settings::SetInt("c", i) &&
                              Settings::SetString("s", Pattern(i)) && Settings::SetInt("d", i);
                    if (!ok || !batch.Commit()) return 5;
                }
                if (!Settings::SetInt("n", i)) return 6;
                if (i == start + kSignalAfter && write(fds[1], "x", 1) != 1) return 7;
            }
        });
        ASSERT_GT(pid, 0);
        close(fds[1]);
        pollfd ready = {fds[0], POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 30000), 1) << "the child never got going";
        char byte = 0;
        bool started = read(fds[0], &byte, 1) == 1;
        close(fds[0]);
        if (started) usleep(static_cast<useconds_t>(round * 1500));
        kill(pid, SIGKILL);
        int status = WaitFor(pid);
        ASSERT_TRUE(started) << "child exited early with status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        ASSERT_TRUE(Settings::Open(dir_));
        ASSERT_EQ(settings::IntegrityCheck(), "ok");
        const int v = Settings::GetInt("n", -1);
        EXPECT_GE(v, start + kSignalAfter);
        const int a = Settings::GetInt("a", -1), b = Settings::GetInt("b", -1);
        EXPECT_TRUE(a == v || a == v + 1) << "a=" << a << " n=" << v;
        EXPECT_TRUE(b == a || b == a - 1) << "a=" << a << " b=" << b;
        EXPECT_GE(b, v);
        const int c = Settings::GetInt("c", -1);
        EXPECT_TRUE(c == v || c == v + 1) << "c=" << c << " n=" << v;
        EXPECT_EQ(Settings::GetInt("d", -1), c);
        EXPECT_EQ(Settings::GetString("s"), Pattern(c));
        if (HasFailure()) return;
    }
}

TEST_F(SettingsTest, WriteThatDoesNotFitFailsAndKeepsThePreviousValue) {
    ASSERT_TRUE(Settings::SetString("keep", "old"));
    ASSERT_TRUE(Settings::SetInt("count", 1));
    ASSERT_TRUE(settings::LimitPagesForTest(0));
    const std::string big(1 << 20, 'B');
    {
        LogCapture log;
        EXPECT_FALSE(Settings::SetString("keep", big));
        EXPECT_FALSE(Settings::SetString("new", big));
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("SetString('keep') failed"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("full"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(Settings::GetString("keep"), "old");
    EXPECT_FALSE(Settings::HasKey("new"));
    // A batch with one failing write saves none of its writes.
    {
        settings::Batch batch;
        ASSERT_TRUE(batch.ok());
        EXPECT_TRUE(Settings::SetInt("count", 2));
        EXPECT_FALSE(Settings::SetString("new", big));
        EXPECT_FALSE(Settings::SetInt("count", 3));  // refused once the batch failed
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_EQ(Settings::GetInt("count"), 1);
    EXPECT_EQ(settings::IntegrityCheck(), "ok");
    // Room again: writes work, and what was kept is still there after a reopen.
    ASSERT_TRUE(settings::LimitPagesForTest(-1));
    EXPECT_TRUE(Settings::SetString("new", big));
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir_));
    EXPECT_EQ(Settings::GetString("keep"), "old");
    EXPECT_EQ(Settings::GetString("new"), big);
}

// The same through the operating system: a child whose files may not grow
// (RLIMIT_FSIZE, as a full disk would refuse) tries a large write and exits.
TEST_F(SettingsTest, WriteRefusedByTheFileSystemKeepsThePreviousValue) {
    ASSERT_TRUE(Settings::SetString("keep", "old"));
    const std::string dir = dir_;
    const std::string big(4 << 20, 'B');
    pid_t pid = Spawn([&] {
        signal(SIGXFSZ, SIG_IGN);
        if (!Settings::Open(dir) || Settings::GetString("keep") != "old") return 3;
        rlimit limit = {1 << 20, 1 << 20};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
        if (Settings::SetString("keep", big)) return 5;
        if (Settings::SetString("other", big)) return 6;
        if (Settings::GetString("keep") != "old") return 7;
        return 0;  // exits without closing
    });
    int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(Settings::Open(dir_));
    EXPECT_EQ(settings::IntegrityCheck(), "ok");
    EXPECT_EQ(Settings::GetString("keep"), "old");
    EXPECT_FALSE(Settings::HasKey("other"));
    EXPECT_TRUE(Settings::SetString("keep", big));
    EXPECT_EQ(Settings::GetString("keep"), big);
}

}  // namespace
}  // namespace kb::test
