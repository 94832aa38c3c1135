// Ctrl+C and kill end an engine program as they end any terminal program:
// by the signal's default action. The window's close request stays unread.
#include <gtest/gtest.h>

#include <SDL.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "engine/norrix.h"
#include "tests/child_process.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

using namespace std::chrono_literals;

// A first program's loop: it draws until Escape. Before it says it is
// running, it has been asked to close its window and to quit, and has gone
// on drawing.
[[noreturn]] void RunDrawingLoop(int ready_fd) {
    // A runner that ignores the signals would hide a handler SDL installs.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    InitEngineModule();
    Graphics3D(320, 240, 0, 2);
    CreateCamera();
    TMesh* cube = CreateCube();
    PositionEntity(cube, 0, 0, 4);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    for (int frame = 0; !KeyIsHeld(27); ++frame) {
        TurnEntity(cube, 0, 1, 0);
        RenderWorld();
        PresentFrame(-1);
        if (frame == 5 && write(ready_fd, "r", 1) != 1) _exit(3);
    }
    _exit(0);
}

TEST(SignalEnd, SigintAndSigtermEndADrawingProgramByTheirDefaultAction) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunDrawingLoop(fds[1]);
        }
        close(fds[1]);
        Reaper reaper{pid};
        pollfd running{fds[0], POLLIN, 0};
        char c = 0;
        const bool ready = poll(&running, 1, 60000) > 0 && read(fds[0], &c, 1) == 1;
        close(fds[0]);
        int status = 0;
        ASSERT_TRUE(ready) << "the program stopped before its frames"
                           << (EndedWithin(reaper, status, 1s) ? ", status " + std::to_string(status) : "");
        ASSERT_EQ(kill(pid, sig), 0);
        ASSERT_TRUE(EndedWithin(reaper, status, 10s)) << "the program did not end on the signal";
        ASSERT_TRUE(WIFSIGNALED(status)) << "it ended by itself, status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

// The demonstration program, built beside the test executables' folder,
// started with no sample media: it opens its window and runs without them.
TEST(SignalEnd, SigintAndSigtermEndTheDemonstration) {
    namespace fs = std::filesystem;
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "norrix_demo";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display to find its window on";
    const fs::path empty = fs::temp_directory_path() / ("norrix-signal-" + std::to_string(getpid()));
    fs::create_directories(empty);
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            if (chdir(empty.c_str()) != 0) _exit(127);
            if (!freopen("/dev/null", "w", stdout)) _exit(127);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        Reaper reaper{pid};
        // Its window is up once the video system, and with it any signal
        // handler SDL would install, has started.
        std::string window;
        int status = 0;
        const std::string search = "xdotool search --pid " + std::to_string(pid) + " 2>/dev/null";
        for (int i = 0; i < 600 && window.empty(); ++i) {
            if (FILE* p = popen(search.c_str(), "r")) {
                char line[64] = {};
                if (fgets(line, sizeof line, p)) std::istringstream(line) >> window;
                pclose(p);
            }
            if (window.empty() && EndedWithin(reaper, status, 100ms))
                FAIL() << "the program ended at start-up, status " << status;
        }
        ASSERT_FALSE(window.empty()) << "no window appeared";
        std::this_thread::sleep_for(300ms);  // into its frames
        ASSERT_EQ(kill(pid, sig), 0);
        ASSERT_TRUE(EndedWithin(reaper, status, 20s)) << "the program did not end on the signal";
        ASSERT_TRUE(WIFSIGNALED(status)) << "it ended by itself, status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
    }
    fs::remove_all(empty);
}

}  // namespace
