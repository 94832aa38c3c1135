/*
 * Exercises the platform layer through its public calls: byte streams, paths, text output, string
 * helpers, the reference-counted list, timer, debug font and error reporting. Tests that need
 * files build a TempDir first, which also becomes the working directory, so bare names such as
 * "a.txt" resolve inside it and disappear with it. The working directory and the debug log hook
 * belong to the whole process, so whatever changes them here puts the old value back for the tests
 * that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/debug_text.h"
#include "platform/debugger.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/keyboard.h"
#include "platform/list.h"
#include "platform/output.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory that is removed again, with the working directory moved
// into it for the test's length.
class TempDir {
public:
    // mkdtemp writes the chosen name over the X's, hence a writable array and not a literal. The
    // old working directory is read before the move, as the destructor needs it.
    TempDir() {
        char tmpl[] = "/tmp/norrix_platform_XXXXXX";
        path_ = mkdtemp(tmpl);
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
    // Steps out before deleting: a process left standing in a removed directory could not read its
    // current path, and the next TempDir would fail.
    ~TempDir() {
        fs::current_path(previous_);
        fs::remove_all(path_);
    }
    // The ofstream is a temporary that dies at the end of its statement, so the bytes are flushed
    // and the file closed before the caller gets the path.
    std::string File(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::string p = path_ + "/" + name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    const std::string& path() const { return path_; }

private:
    // Absolute, so it stays valid when a test changes the working directory.
    std::string path_;
    fs::path previous_;
};

TEST(BinaryStream, ReadsLittleEndianValues) {
    TempDir dir;
    // 0x12345678, -2, 1.5f, 0xBEEF, 0xFF, "MD2!"
    std::string file = dir.File("values.bin", {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                                               0x00, 0x00, 0xC0, 0x3F, 0xEF, 0xBE, 0xFF,
                                               'M', 'D', '2', '!'});
    // The prefix is no part of the file name, so this opens only if it is taken off first.
    Ref<TStream> s = OpenBinaryStream("littleendian::" + file, 1, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 19);
    EXPECT_EQ(s->ReadInt(), 0x12345678);
    EXPECT_EQ(s->ReadInt(), -2);
    EXPECT_FLOAT_EQ(s->ReadFloat(), 1.5f);
    // The short comes back unsigned: bytes EF BE give 48879, not -16657.
    EXPECT_EQ(s->ReadShort(), 0xBEEF);
    EXPECT_EQ(s->ReadByte(), 0xFF);
    // 4 + 4 + 4 + 2 + 1 bytes are consumed, which leaves just the four letters of the 19.
    EXPECT_EQ(s->Pos(), 15);
    EXPECT_FALSE(s->Eof());
    EXPECT_EQ(s->ReadString(4), "MD2!");
    EXPECT_TRUE(s->Eof());
    EXPECT_EQ(s->Seek(4), 4);
    EXPECT_EQ(s->ReadInt(), -2);
}

TEST(BinaryStream, ReadsPastTheEndGiveZero) {
    TempDir dir;
    std::string file = dir.File("short.bin", {1, 2, 3});
    Ref<TStream> s = OpenBinaryStream(file, 1, 0);
    ASSERT_TRUE(s);
    // An incomplete value gives 0, not the 0x030201 its bytes would make, yet it uses up the rest:
    // the position is then 3.
    EXPECT_EQ(s->ReadInt(), 0);  // only three bytes remain
    EXPECT_TRUE(s->Eof());
    EXPECT_EQ(s->ReadByte(), 0);
    EXPECT_EQ(s->ReadShort(), 0);
    EXPECT_EQ(s->ReadFloat(), 0.0f);
    EXPECT_EQ(s->Pos(), 3);
    s->Seek(1);
    // Strings differ from numbers at the end: they come back shortened to what is there, here two
    // of the ten bytes asked for.
    EXPECT_EQ(s->ReadString(10), std::string("\x02\x03", 2));
    EXPECT_EQ(s->ReadString(4), "");
    // Seeks outside the stream are held at its ends.
    EXPECT_EQ(s->Seek(-5), 0);
    EXPECT_EQ(s->Seek(1000), 3);
    s->Seek(0);
    EXPECT_EQ(s->ReadShort(), 0x0201);
}

TEST(BinaryStream, OpensOnlyWhatCanBeOpenedAsAsked) {
    TempDir dir;
    std::string file = dir.File("locked.bin", {1, 2, 3, 4});
    // Replacing the permissions drops the write bit, so asking for write access must fail while
    // the read-only open below still works.
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
    if (geteuid() != 0) {  // root may write anything
        EXPECT_FALSE(OpenBinaryStream(file, 1, 1));
    }
    EXPECT_TRUE(OpenBinaryStream(file, 1, 0));
    EXPECT_FALSE(OpenBinaryStream(dir.path() + "/missing.bin", 1, 1));
    // Linux lets a directory be opened for reading, so the refusal needs a check of its own.
    EXPECT_FALSE(OpenBinaryStream(dir.path(), 1, 0));
    EXPECT_FALSE(OpenBinaryStream("", 1, 0));
}

TEST(Files, PathKindsRemovalAndDirectories) {
    TempDir dir;
    dir.File("a.txt", {'x'});
    EXPECT_EQ(PathKind("a.txt"), 1);
    EXPECT_EQ(PathKind("."), 2);
    EXPECT_EQ(PathKind("nothing.txt"), 0);
    EXPECT_EQ(PathKind(""), 0);
    EXPECT_FALSE(RemoveFile("."));
    EXPECT_TRUE(RemoveFile("a.txt"));
    EXPECT_EQ(PathKind("a.txt"), 0);

    std::string here = WorkingDirectory();
    // The system reports the working directory with symbolic links resolved, so the expected path
    // is made canonical too.
    EXPECT_EQ(fs::path(here), fs::canonical(dir.path()));
    fs::create_directory("sub");
    EXPECT_TRUE(SetWorkingDirectory("sub"));
    EXPECT_EQ(PathDirectory(WorkingDirectory()), here);
    EXPECT_FALSE(SetWorkingDirectory("no/such/dir"));
    EXPECT_TRUE(SetWorkingDirectory(here));

    struct Case {
        const char* path;
        const char* directory;
    };
    // A name without a separator gives "", a file in the root keeps the "/", and a backslash
    // separates like a slash.
    for (Case c : {Case{"media/sydney.md2", "media"}, Case{"sydney.md2", ""},
                   Case{"/a/b/c.b3d", "/a/b"}, Case{"/c.b3d", "/"}, Case{"maps\\x.bsp", "maps"}})
        EXPECT_EQ(PathDirectory(c.path), c.directory) << c.path;
}

TEST(Output, LinesEndInCarriageReturnLineFeed) {
    TempDir dir;
    OutputStream out = OpenOutputStream("log.txt");
    ASSERT_TRUE(out);
    out.WriteLine("one");
    out.WriteLine("");
    // Closing first makes sure buffered text has reached the file before it is read back.
    out.Close();
    std::ifstream in("log.txt", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "one\r\n\r\n");
    EXPECT_FALSE(OpenOutputStream("no/such/dir/log.txt"));
}

TEST(Text, Helpers) {
    EXPECT_EQ(StringReplace("a.3ds.3ds", ".3ds", ".b3d"), "a.b3d.b3d");
    EXPECT_EQ(StringReplace("aaa", "aa", "a"), "aa");  // left to right, no rescan
    EXPECT_EQ(StringReplace("abc", "", "x"), "abc");
    EXPECT_EQ(FindInText("GL_A GL_B", "GL_B"), 5);
    EXPECT_EQ(FindInText("GL_A GL_B", "GL_A", 1), -1);
    EXPECT_EQ(FindInText("abc", "c", 10), -1);
    EXPECT_EQ(FindInText("abc", "", 0), 0);
    EXPECT_EQ(TextLeft("model.3ds", 5), "model");
    EXPECT_EQ(TextRight("model.3ds", 4), ".3ds");
    EXPECT_EQ(TextRight("ds", 4), "ds");
    EXPECT_EQ(TextLeft("ds", -1), "");
    EXPECT_EQ(StringFromInt(-42), "-42");
    // Nine significant digits, enough to tell any two floats apart; trailing zeros stay, and 1e10
    // needs more than nine digits before the point, so it turns to an exponent.
    EXPECT_EQ(StringFromFloat(1.5f), "1.50000000");
    EXPECT_EQ(StringFromFloat(0.0f), "0.00000000");
    EXPECT_EQ(StringFromFloat(0.1f), "0.100000001");
    EXPECT_EQ(StringFromFloat(1e10f), "1.00000000e+10");
}

TEST(Lists, WalkSurvivesRemovalOfTheCurrentElement) {
    struct Item : RefCounted {
        explicit Item(int v) : value(v) {}
        int value;
    };
    TList<Item> list;
    std::vector<Item*> items;
    // The list owns the items; these raw pointers do not keep them alive. After the walk below
    // only items[1] and items[3] may still be used.
    for (int i = 0; i < 5; ++i) items.push_back(list.AddLast(new Item(i))->Value());
    std::vector<int> seen;
    // Removing 0, 2 and 4 covers the first, a middle and the last element; the walk must still
    // visit all five.
    for (Item* it : list) {
        seen.push_back(it->value);
        if (it->value % 2 == 0) list.Remove(it);  // frees it: the list held the only reference
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    std::vector<int> left;
    for (Item* it : list) left.push_back(it->value);
    EXPECT_EQ(left, (std::vector<int>{1, 3}));

    // Ordered insertion around a link, removal by identity.
    auto* link = list.FindLink(items[3]);
    list.InsertBeforeLink(new Item(2), link);
    list.InsertAfterLink(new Item(4), link);
    left.clear();
    for (Item* it : list) left.push_back(it->value);
    EXPECT_EQ(left, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(list.Remove(items[1]));
    // The item is already freed, so the pointer serves only as an address to compare.
    EXPECT_FALSE(list.Contains(items[1]));
    EXPECT_EQ(list.Count(), 3);
}

// A copy of a list's elements is right while the list keeps its stamp: every
// insertion, removal and clearing changes it, a removal of an element not
// listed does not, and no two lists share one.
TEST(Lists, StampChangesWithEveryChangeOfTheElements) {
    struct Item : RefCounted {};
    TList<Item> list, other;
    EXPECT_NE(list.Stamp(), other.Stamp());
    std::vector<uint64_t> seen = {list.Stamp(), other.Stamp()};
    // Compares with every stamp seen so far, not just the latest, so a return to an older value
    // also fails.
    const auto changed = [&](bool expected, const char* what) {
        const uint64_t now = list.Stamp();
        const bool is_new = std::find(seen.begin(), seen.end(), now) == seen.end();
        EXPECT_EQ(is_new, expected) << what;
        if (is_new) seen.push_back(now);
    };
    Item* a = list.AddLast(new Item)->Value();
    changed(true, "AddLast");
    list.AddFirst(new Item);
    changed(true, "AddFirst");
    list.InsertBeforeLink(new Item, list.FindLink(a));
    changed(true, "InsertBeforeLink");
    list.InsertAfterLink(new Item, list.FindLink(a));
    changed(true, "InsertAfterLink");
    // Holds the item past its removal, so the second Remove gets a live pointer that is merely not
    // listed.
    Ref<Item> kept(a);
    EXPECT_TRUE(list.Remove(a));
    changed(true, "Remove");
    EXPECT_FALSE(list.Remove(a));
    changed(false, "Remove of an element not listed");
    list.RemoveLink(nullptr);
    changed(false, "RemoveLink of null");
    list.Clear();
    changed(true, "Clear");
    other.AddLast(new Item);
    EXPECT_NE(list.Stamp(), other.Stamp());
    changed(false, "a change of another list");
}

TEST(Platform, WithoutWindowOrDebugger) {
    // Without a debugger attached the break does nothing and the test goes on.
    BreakIntoDebugger();
    EXPECT_EQ(KeyIsHeld(27), 0);
    EXPECT_EQ(KeyPressCount(13), 0);
    int t0 = MillisecondTimer();
    usleep(20000);
    // Only a lower bound: a sleep may run longer than asked.
    EXPECT_GE(MillisecondTimer() - t0, 20);
}

TEST(Platform, DebugFontHasPrintableGlyphs) {
    // A glyph is one byte per row, so the set bits are its lit pixels.
    auto lit = [](const unsigned char* g) {
        int n = 0;
        for (int r = 0; r < kDebugFontHeight; ++r) n += __builtin_popcount(g[r]);
        return n;
    };
    EXPECT_EQ(lit(DebugFontGlyph(' ')), 0);
    for (unsigned char c = 33; c < 127; ++c) EXPECT_GT(lit(DebugFontGlyph(c)), 0) << c;
    // Compares addresses: a character without a glyph shares the question mark's.
    EXPECT_EQ(DebugFontGlyph(200), DebugFontGlyph('?'));
}

TEST(Errors, RunGuardedReportsAndReturnsMinusOne) {
    testing::internal::CaptureStderr();
    // The return type is spelled out because a body that only throws would deduce void.
    int code = RunGuarded([]() -> int { ThrowRuntimeException("File not found"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "File not found\n");
    EXPECT_EQ(code, -1);
    std::vector<std::string> logged;
    DebugLogHook previous = SetDebugLogHook([&](const std::string& m) { logged.push_back(m); });
    LogToDebugger("ERROR: Cannot find texture: x.png");
    // The hook refers to the local vector, so it must come off before the test ends; the next line
    // must not reach the vector.
    SetDebugLogHook(previous);
    LogToDebugger("unseen");
    EXPECT_EQ(logged, (std::vector<std::string>{"ERROR: Cannot find texture: x.png"}));
}

TEST(Errors, RunGuardedReportsEveryOtherExceptionTheSameWay) {
    const struct {
        std::function<int()> body;
        const char* reported;
    } cases[] = {
        {[]() -> int { throw std::bad_alloc(); }, "std::bad_alloc\n"},
        {[]() -> int { throw std::out_of_range("index 7 past 3"); }, "index 7 past 3\n"},
        {[]() -> int { throw 42; }, "an exception of unknown type\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // The thrown int has no what(), so it takes a catch-all to report it.
        EXPECT_EQ(RunGuarded(c.body), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.reported);
    }
    EXPECT_EQ(RunGuarded([] { return 3; }), 3);
}

}  // namespace
