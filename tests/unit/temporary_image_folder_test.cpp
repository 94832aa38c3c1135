#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/temporary_image_folder.h"

namespace {

// The file name inside the folder, without the number in front.
std::string Unnumbered(const std::string& dir, const std::string& path) {
    if (path.compare(0, dir.size() + 1, dir + "/") != 0) return "outside: " + path;
    const std::string file = path.substr(dir.size() + 1);
    const size_t dash = file.find('-');
    if (dash == std::string::npos || dash == 0 ||
        file.find_first_not_of("0123456789") != dash)
        return "unnumbered: " + file;
    return file.substr(dash + 1);
}

TEST(TemporaryImageFolder, ImageNamesStayInsideThePrivateFolder) {
    const std::string dir = TemporaryImageFolder::Path();
    ASSERT_FALSE(dir.empty());
    struct stat info {};
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // nobody else can plant or read files there

    struct Case {
        const char* name;
        const char* entry;  // EntryPath's file; "" : no path
        const char* image;  // ImagePath's file; "" : no path
    } cases[] = {
        {"wall.jpg", "wall.jpg", "wall.png"},
        {"textures/wall.jpg", "wall.jpg", "wall.png"},
        {"C:\\maps\\textures\\wall.tga", "wall.tga", "wall.png"},
        {"../../etc/passwd", "passwd", "passwd.png"},
        {"archive/dir/lightmap.0.pcx", "lightmap.0.pcx", "lightmap.0.png"},
        {"noextension", "noextension", "noextension.png"},
        {".hidden", ".hidden", ".hidden.png"},
        {"textures/", "", ""},
        {"..", "", ""},
        {"", "", ""},
    };
    std::set<std::string> paths;
    for (const Case& c : cases) {
        const std::string entry = TemporaryImageFolder::EntryPath(std::string("source of ") + c.name, c.name);
        const std::string image = TemporaryImageFolder::ImagePath(c.name);
        if (*c.entry == '\0') {
            EXPECT_EQ(entry, "") << c.name;
            EXPECT_EQ(image, "") << c.name;
            continue;
        }
        EXPECT_EQ(Unnumbered(dir, entry), c.entry) << c.name;
        EXPECT_EQ(Unnumbered(dir, image), c.image) << c.name;
        // Different sources and separate pixel writes never share a path.
        EXPECT_TRUE(paths.insert(entry).second) << c.name;
        EXPECT_TRUE(paths.insert(image).second) << c.name;
    }
    // Each test case runs in a process of its own: the folder goes with it.
    TemporaryImageFolder::Release();
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(TemporaryImageFolder, OneSourceKeepsItsPathAcrossReleases) {
    const std::string first = TemporaryImageFolder::EntryPath("level.pk3\nwall.jpg", "wall.jpg");
    const std::string other = TemporaryImageFolder::EntryPath("other.pk3\nwall.jpg", "wall.jpg");
    EXPECT_NE(first, other);
    const std::string dir = TemporaryImageFolder::Path();
    TemporaryImageFolder::Release();
    ASSERT_FALSE(std::filesystem::exists(dir));

    // Made again where it was, private again, and the source's path unchanged.
    EXPECT_EQ(TemporaryImageFolder::EntryPath("level.pk3\nwall.jpg", "wall.jpg"), first);
    struct stat info {};
    ASSERT_EQ(lstat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    TemporaryImageFolder::Release();

    // Someone else's folder at that path while it was gone: left alone, and a
    // new folder of our own is used instead.
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    { std::ofstream(dir + "/theirs.jpg") << "not ours"; }
    const std::string moved = TemporaryImageFolder::EntryPath("level.pk3\nwall.jpg", "wall.jpg");
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(moved.compare(0, dir.size() + 1, dir + "/"), 0);
    TemporaryImageFolder::RemoveImage(dir + "/theirs.jpg");
    TemporaryImageFolder::Release();
    EXPECT_TRUE(std::filesystem::exists(dir + "/theirs.jpg"));
    std::filesystem::remove_all(dir);
}

TEST(TemporaryImageFolder, AFolderWhosePermissionsWereLoosenedIsNotUsedAgain) {
    const std::string dir = TemporaryImageFolder::Path();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string entry = TemporaryImageFolder::EntryPath("level.pk3\nwall.jpg", "wall.jpg");
    ASSERT_FALSE(entry.empty());
    EXPECT_NE(entry.compare(0, dir.size() + 1, dir + "/"), 0);
    EXPECT_NE(TemporaryImageFolder::Path(), dir);
    // The loosened folder is no longer ours to write into or to remove.
    TemporaryImageFolder::Release();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::filesystem::remove_all(dir);
}

TEST(TemporaryImageFolder, RemovesOnlyItsOwnFilesAndGoesWhenEmpty) {
    const std::string dir = TemporaryImageFolder::Path();
    const std::string outside = std::filesystem::temp_directory_path().string() + "/norrix-outside-" +
                                std::to_string(::getpid()) + ".png";
    std::ofstream(outside) << "user data";
    TemporaryImageFolder::RemoveImage(outside);
    TemporaryImageFolder::RemoveImage(dir + "/../" + std::filesystem::path(outside).filename().string());
    EXPECT_TRUE(std::filesystem::exists(outside));
    std::filesystem::remove(outside);

    const std::string inside = TemporaryImageFolder::ImagePath("a.jpg");
    std::ofstream(inside) << "x";
    TemporaryImageFolder::Release();  // not empty: stays
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    TemporaryImageFolder::RemoveImage(inside);
    EXPECT_FALSE(std::filesystem::exists(inside));
    TemporaryImageFolder::Release();
    EXPECT_FALSE(std::filesystem::exists(dir));
    // A later use makes it again.
    const std::string again = TemporaryImageFolder::Path();
    EXPECT_TRUE(std::filesystem::is_directory(again));
    TemporaryImageFolder::Release();
}

}  // namespace
