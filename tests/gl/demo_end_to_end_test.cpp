// The demonstration program from the outside: started in a folder holding the
// sample media on an X server of the test's own (other tests' windows on a
// shared display would take its keys and cover its picture), driven with
// xdotool, pictured with xwd, ended with Escape.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.h"
#include "tests/sample_media.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An Xvfb server on a free display number, for the life of the object.
class PrivateDisplay {
public:
    PrivateDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c;
        while (pid_ > 0 && poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

std::string display_name;  // the display every command below talks to

// Runs a shell command on that display and returns what it printed.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + display_name + " " + command).c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, got);
        pclose(p);
    }
    return out;
}

// The built program, beside the test executables' folder.
std::string DemoProgram() {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "norrix_demo").string();
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool ok() const { return width > 0 && rgb.size() == static_cast<size_t>(width) * height * 3; }
};

// The window's current contents: the root window grabbed with xwd and cut to
// the window's rectangle, read back as a binary PPM.
Picture Grab(const std::string& window, const std::string& scratch) {
    Picture pic;
    std::map<std::string, int> geometry;
    std::istringstream shell(Shell("xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(shell, line);) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    if (geometry["WIDTH"] <= 0) return pic;
    const std::string ppm = scratch + "/shot.ppm";
    const std::string crop = std::to_string(geometry["WIDTH"]) + "x" + std::to_string(geometry["HEIGHT"]) + "+" +
                             std::to_string(geometry["X"]) + "+" + std::to_string(geometry["Y"]);
    Shell("xwd -root -silent > " + scratch + "/shot.xwd && /usr/bin/convert xwd:" + scratch +
        "/shot.xwd -crop " + crop + " +repage -depth 8 ppm:" + ppm);
    std::ifstream in(ppm, std::ios::binary);
    // The header's four fields, past any comment lines.
    std::vector<std::string> fields;
    while (fields.size() < 4 && in) {
        std::string word;
        in >> word;
        if (!word.empty() && word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        if (!word.empty()) fields.push_back(word);
    }
    in.get();
    if (fields.size() < 4 || fields[0] != "P6" || fields[3] != "255") return Picture{};
    pic.width = std::atoi(fields[1].c_str());
    pic.height = std::atoi(fields[2].c_str());
    pic.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return pic;
}

// Share of pixels of the most common colour, and the number of colours.
void ColourSpread(const Picture& pic, double& commonest, size_t& colours) {
    std::map<unsigned, size_t> counts;
    for (size_t i = 0; i + 2 < pic.rgb.size(); i += 3)
        ++counts[(pic.rgb[i] << 16) | (pic.rgb[i + 1] << 8) | pic.rgb[i + 2]];
    size_t most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    colours = counts.size();
    commonest = static_cast<double>(most) / (pic.rgb.size() / 3);
}

double MeanDifference(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / a.rgb.size();
}

// Share of pixels that differ between two pictures of one size.
double ChangedShare(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
    size_t changed = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        changed += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return static_cast<double>(changed) / (a.rgb.size() / 3);
}

TEST(DemoEndToEnd, ShowsTheTexturedSceneMovesWithTheArrowsAndEndsOnEscape) {
    PrivateDisplay display;
    ASSERT_NE(display.name(), "") << "Xvfb did not start (scripts/install-deps)";
    display_name = display.name();
    const std::string program = DemoProgram();
    ASSERT_TRUE(fs::exists(program)) << program << " is not built";
    ASSERT_NE(Shell("command -v xdotool"), "") << "xdotool is missing (scripts/install-deps)";

    SampleMedia media({"map-20kdm2.pk3", "sydney.md2", "sydney.bmp", "faerie.md2", "faerie2.bmp"});
    ASSERT_TRUE(media.ok());
    SampleMedia scratch({});  // screenshots, the program's output and its temporary folder
    const std::string tmp = scratch.Path("tmp");
    fs::create_directory(tmp);
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(media.dir())) before.insert(e.path().filename().string());

    const std::string output = scratch.Path("output.txt");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(media.dir().c_str()) != 0) _exit(127);
        setenv("DISPLAY", display_name.c_str(), 1);
        setenv("TMPDIR", tmp.c_str(), 1);
        // The program ends at once without freeing anything, by design; in a
        // sanitizer build its exit must not be read as a leak report.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        if (!freopen(output.c_str(), "w", stdout)) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Whatever fails below, the program does not outlive the test.
    Reaper reaper{pid};

    std::string window;
    int status = 0;
    for (int i = 0; i < 200 && window.empty(); ++i) {
        std::istringstream(Shell("xdotool search --pid " + std::to_string(pid) + " 2>/dev/null")) >> window;
        if (window.empty() && EndedWithin(reaper, status, 50ms)) FAIL() << "the program ended at start-up, status " << status;
    }
    ASSERT_FALSE(window.empty()) << "no window appeared";

    // The window opens before the models load, and a loaded machine (other
    // tests, sanitizers) may take seconds over that: each step below waits
    // for what it looks for, up to a generous limit, instead of a fixed time.
    const auto patience = 60s;
    auto grab_until = [&](const std::function<bool(const Picture&)>& done, std::chrono::milliseconds step) {
        Picture pic;
        for (auto end = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(step);
            pic = Grab(window, scratch.dir());
            if (pic.ok() && done(pic)) break;
        }
        return pic;
    };

    double commonest = 1;
    size_t colours = 0;
    Picture first = grab_until(
        [&](const Picture& pic) {
            ColourSpread(pic, commonest, colours);
            return colours > 5000u && commonest < 0.1;
        },
        500ms);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 480);
    // The textured level fills the view: many colours, none dominant.
    EXPECT_GT(colours, 5000u);
    EXPECT_LT(commonest, 0.1);

    // With no key held only the models change: they animate, the level stays.
    Picture later = grab_until([&](const Picture& pic) { return ChangedShare(first, pic) > 0.005; }, 400ms);
    ASSERT_TRUE(later.ok());
    const double changed = ChangedShare(first, later);
    EXPECT_GT(changed, 0.005) << "the models do not animate";
    EXPECT_LT(changed, 0.3) << "the still view changed as a whole";

    // Moving the camera changes the view as a whole, which the models alone
    // never do (see the still view above).
    Shell("xdotool keydown Up");
    Picture moved = grab_until(
        [&](const Picture& pic) { return MeanDifference(later, pic) > 5.0 && ChangedShare(later, pic) > 0.3; },
        300ms);
    Shell("xdotool keyup Up");
    EXPECT_GT(MeanDifference(later, moved), 5.0) << "holding Up did not change the picture";
    EXPECT_GT(ChangedShare(later, moved), 0.3) << "holding Up did not move the view";

    // Held until the program has ended: a frame that takes longer than a
    // short press could miss it.
    Shell("xdotool keydown Escape");
    const bool ended = EndedWithin(reaper, status, patience);
    Shell("xdotool keyup Escape");
    ASSERT_TRUE(ended) << "the program did not end on Escape";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(media.dir())) after.insert(e.path().filename().string());
    EXPECT_EQ(after, before) << "the program left files in its working directory";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the program left temporary files";

    std::ifstream out(output);
    const std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(text.find("dwarf.x"), std::string::npos) << text;
    EXPECT_NE(text.find("bird.b3d"), std::string::npos) << text;
}

}  // namespace
