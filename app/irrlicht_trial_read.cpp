#include "app/irrlicht_trial_read.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/irrlicht_model_read.h"

namespace {

// A whole message (the read's outcome, then its text) fits one pipe write,
// so it arrives complete or not at all.
constexpr size_t kMessageMax = 1 + sizeof IrrlichtModelRead{}.text;

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kMemoryBudget = 1024 * kMiB;

void Send(int fd, IrrlichtModelRead::Outcome outcome, const char* text) {
    char message[kMessageMax];
    message[0] = static_cast<char>(outcome);
    const size_t n = std::min(std::strlen(text), kMessageMax - 1);
    std::memcpy(message + 1, text, n);
    // Nothing to be done when the program has stopped listening.
    [[maybe_unused]] ssize_t written = write(fd, message, n + 1);
}

// Set in the child only.
bool in_trial_child = false;

// The child's exit status when AddressSanitizer (in a build with it) caught
// Irrlicht's reader out of bounds.
constexpr int kOutOfBoundsStatus = 99;

// The address space the child has now, from /proc, read without stdio.
uint64_t AddressSpaceInUse() {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    return std::strtoull(text, nullptr, 10) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Gives every regular file open in the child a file description of its own
// at the same offset, so the child's seeks and reads (in a mounted archive,
// say) leave the program's offsets where they are. Raw system calls only.
void DetachFileOffsets() {
    const int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    char entries[4096];
    for (;;) {
        const long got = syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            const int fd = std::atoi(entry->d_name);
            struct stat info;
            if (entry->d_name[0] == '.' || fd == dir || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) continue;
            const off_t offset = lseek(fd, 0, SEEK_CUR);
            char self[64];
            std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
            const int own = open(self, O_RDONLY);
            if (own < 0) continue;  // not readable: the child's read has no use for it
            lseek(own, offset, SEEK_SET);
            const int flags = fcntl(fd, F_GETFD);
            dup3(own, fd, (flags & FD_CLOEXEC) ? O_CLOEXEC : 0);
            close(own);
        }
    }
    close(dir);
}

// The child's limits. It must end by itself when the program is gone (killed
// mid-trial, say) or no longer watching its clock (stopped), so it dies with
// the thread that forked it and after its own time, on the clock and on the
// processor. Handlers the program installed (a sanitizer's, a test
// framework's) would turn a crash into something else: it dies of its
// signal, without a core. Its memory is the program's own address space plus
// the budget, but never more than the program itself may have: the program's
// read will run under the program's limit.
void LimitChild(pid_t parent, int limit_seconds, uint64_t size) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);  // the program ended before the line above
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE, SIGALRM, SIGXCPU})
        signal(s, SIG_DFL);
    const rlim_t seconds = static_cast<rlim_t>(limit_seconds) + 1;
    alarm(static_cast<unsigned>(seconds));
    const rlimit processor{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &processor);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    rlimit program{};
    getrlimit(RLIMIT_AS, &program);
    const rlim_t budget = static_cast<rlim_t>(AddressSpaceInUse() + std::max(kMemoryBudget, 64 * size));
    const rlim_t memory_limit = std::min(program.rlim_cur, budget);
    const rlimit memory{memory_limit, memory_limit};
    setrlimit(RLIMIT_AS, &memory);
}

// The child: limits, the read as the program will make it, the mesh freed,
// one message, _exit.
[[noreturn]] void ReadInChild(int fd, pid_t parent, irr::IrrlichtDevice* device, const std::string& path,
                              uint64_t size, int limit_seconds) {
    in_trial_child = true;
    LimitChild(parent, limit_seconds, size);
    DetachFileOffsets();
    const IrrlichtModelRead& read = IrrlichtModelRead::Perform(device, path.c_str());
    // Freeing what the reader made lets the allocator look at the blocks
    // around each piece: a reader that wrote past its own blocks without
    // crashing is mostly caught here.
    if (read.mesh) device->getSceneManager()->getMeshCache()->removeMesh(read.mesh);
    Send(fd, read.outcome, read.text);
    _exit(0);
}

// Why the child's message or end means the file is refused; "" when it read
// a mesh. A pass allocates nothing: the program's own read comes next.
std::string Verdict(const char* message, size_t length, bool timed_out, int limit_seconds, bool waited, int status) {
    using Outcome = IrrlichtModelRead::Outcome;
    if (!timed_out && length > 0 && static_cast<Outcome>(message[0]) == Outcome::kMesh) return "";
    const auto too_long = [&] { return "the reader took longer than " + std::to_string(limit_seconds) + " s"; };
    if (timed_out) return too_long();
    if (waited && WIFSIGNALED(status)) {
        const int s = WTERMSIG(status);
        // The child's own clocks ran out before the program's wait did.
        if (s == SIGALRM || s == SIGXCPU) return too_long();
        if (s == SIGKILL) return "the reader was killed (signal 9), most likely for want of memory";
        return "the reader crashed (signal " + std::to_string(s) + ")";
    }
    if (length == 0 && waited && WIFEXITED(status) && WEXITSTATUS(status) == kOutOfBoundsStatus)
        return "the reader read or wrote out of bounds";
    if (length == 0) return "the reader ended without a word";
    return IrrlichtModelRead::Reason(static_cast<Outcome>(message[0]), std::string(message + 1, length - 1));
}

// Waits for the child's end; false when it cannot be had (SIGCHLD ignored).
bool Reap(pid_t child, int* status) {
    pid_t waited;
    do waited = waitpid(child, status, 0);
    while (waited < 0 && errno == EINTR);
    return waited == child;
}

// A child that gave its answer and is still ending, reaped by the next trial.
pid_t exiting_child = 0;

}  // namespace

// AddressSanitizer calls this as it starts a report. In the child, Irrlicht's
// reader has overrun memory, which stands for the crash it may cause: the
// child ends at once, before a report that would symbolize and print the
// program's whole state. Builds without the sanitizer never call it.
extern "C" void __asan_on_error() {
    if (in_trial_child) _exit(kOutOfBoundsStatus);
}

int IrrlichtTrialRead::TimeLimitSeconds(uint64_t size) { return base_seconds + static_cast<int>(size / kMiB); }

std::string IrrlichtTrialRead::Run(irr::IrrlichtDevice* device, const std::string& path, uint64_t size) {
    ++runs;
    if (exiting_child > 0) {
        int ignored;
        Reap(exiting_child, &ignored);
        exiting_child = 0;
    }
    const int limit = TimeLimitSeconds(size);
    const pid_t parent = getpid();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::string("no trial read could be started: ") + std::strerror(errno);
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(fds[0]);
        close(fds[1]);
        return std::string("no trial read could be started: ") + std::strerror(error);
    }
    if (child == 0) {
        close(fds[0]);
        ReadInChild(fds[1], parent, device, path, size, limit);
    }
    close(fds[1]);

    // The message, until the child's end closes the pipe or time runs out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
    char message[kMessageMax];
    size_t length = 0;
    bool timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timed_out = ready == 0;
            break;
        }
        char chunk[kMessageMax];
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const size_t take = std::min(static_cast<size_t>(got), kMessageMax - length);
        std::memcpy(message + length, chunk, take);
        length += take;
        // The message is the child's last act: its answer is in.
        break;
    }
    close(fds[0]);
    if (timed_out) kill(child, SIGKILL);
    if (length > 0) {
        // Taking down the child's copy of the program costs about as much as
        // making it did; it is reaped at the next trial instead of now.
        exiting_child = child;
        return Verdict(message, length, false, limit, false, 0);
    }
    int status = 0;
    const bool waited = Reap(child, &status);
    return Verdict(message, length, timed_out, limit, waited, status);
}
