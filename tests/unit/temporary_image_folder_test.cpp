#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/temporary_image_folder.h"

namespace {

TEST(TemporaryImageFolder, ImageNamesStayInsideThePrivateFolder) {
    const std::string dir = TemporaryImageFolder::Path();
    ASSERT_FALSE(dir.empty());
    struct stat info {};
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // nobody else can plant or read files there

    struct Case {
        const char* name;
        const char* file;  // "" : no image path
    } cases[] = {
        {"wall.jpg", "wall.png"},
        {"textures/wall.jpg", "wall.png"},
        {"C:\\maps\\textures\\wall.tga", "wall.png"},
        {"../../etc/passwd", "passwd.png"},
        {"archive/dir/lightmap.0.pcx", "lightmap.0.png"},
        {"noextension", "noextension.png"},
        {".hidden", ".hidden.png"},
        {"textures/", ""},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string path = TemporaryImageFolder::ImagePath(c.name);
        if (*c.file == '\0') {
            EXPECT_EQ(path, "") << c.name;
        } else {
            EXPECT_EQ(path, dir + "/" + c.file) << c.name;
        }
    }
    // Each test case runs in a process of its own: the folder goes with it.
    TemporaryImageFolder::Release();
    EXPECT_FALSE(std::filesystem::exists(dir));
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
    // A later use makes a new folder.
    const std::string again = TemporaryImageFolder::Path();
    EXPECT_TRUE(std::filesystem::is_directory(again));
    TemporaryImageFolder::Release();
}

}  // namespace
