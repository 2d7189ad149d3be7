#include "platform/main_thread.h"

#include <deque>
#include <mutex>

namespace kb {

namespace {
std::mutex g_lock;
std::deque<std::function<void()>> g_queue;
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> l(g_lock);
    g_queue.push_back(std::move(fn));
}

int MainThread::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> l(g_lock);
        batch.swap(g_queue);
    }
    // Run outside the lock: a job may post more work, which waits for the next drain.
    for (auto& fn : batch) fn();
    return static_cast<int>(batch.size());
}

int MainThread::pending() {
    std::lock_guard<std::mutex> l(g_lock);
    return static_cast<int>(g_queue.size());
}

}  // namespace kb
