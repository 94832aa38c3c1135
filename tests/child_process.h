// What a test needs of a child process it starts: that the child does not
// outlive a failed check, and a bounded wait for its end.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

// Kills and reaps the child on leaving the scope unless `done` says it has
// already been reaped.
struct Reaper {
    pid_t pid;
    bool done = false;
    ~Reaper() {
        if (done) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// Reaps the child once it has ended, sets `status` and marks the reaper
// done; false while it is still running after `within`.
inline bool EndedWithin(Reaper& child, int& status, std::chrono::milliseconds within) {
    for (auto end = std::chrono::steady_clock::now() + within; std::chrono::steady_clock::now() < end;) {
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) return child.done = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
