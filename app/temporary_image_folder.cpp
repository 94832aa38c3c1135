#include "app/temporary_image_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "platform/file.h"

namespace {

struct Folder {
    // "" until the folder is first made; kept when it is removed, so it can
    // be made again at the same place.
    std::string path;
    // Whether the folder at `path` is the one made here and still there.
    bool held = false;
    // Numbers put in front of file names, so different images never share a
    // path; a source keeps its number for the life of the process.
    int next_number = 0;
    std::map<std::string, int> source_numbers;
};

// Made once and never destroyed, like every engine-wide value, so nothing of
// it runs at static destruction time.
Folder& folder = *new Folder;

// A folder of this user's that nobody else may enter: what the folder must
// still be before anything is written into it.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool MakeNewFolder() {
    std::error_code ec;
    std::filesystem::path root = std::filesystem::temp_directory_path(ec);
    if (ec) root = "/tmp";
    std::string pattern = (root / "norrix-import-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return false;
    folder.path = buffer.data();
    return true;
}

// The part of a name after its last '/' or '\', with `extension` in place of
// its own when one is given; "" when that names no file.
std::string FileName(const std::string& name, const std::string& extension) {
    const size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return "";
    if (!extension.empty()) {
        const size_t dot = base.find_last_of('.');
        if (dot != std::string::npos && dot > 0) base.erase(dot);
        base += extension;
    }
    return base;
}

// The folder's path followed by a numbered file name, or "".
std::string Numbered(int number, const std::string& file) {
    if (file.empty()) return "";
    const std::string dir = TemporaryImageFolder::Path();
    if (dir.empty()) return "";
    return dir + "/" + std::to_string(number) + "-" + file;
}

}  // namespace

namespace TemporaryImageFolder {

std::string Path() {
    if (folder.held && IsPrivateFolder(folder.path)) return folder.path;
    folder.held = false;
    // mkdir fails on anything already at the path (a symbolic link included),
    // so the folder made here is always a new one of our own.
    if (!folder.path.empty() && mkdir(folder.path.c_str(), 0700) == 0) {
        folder.held = true;
    } else {
        folder.held = MakeNewFolder();
    }
    return folder.held ? folder.path : "";
}

std::string EntryPath(const std::string& source, const std::string& name, const std::string& extension) {
    const std::string file = FileName(name, extension);
    if (file.empty()) return "";
    const auto [entry, added] = folder.source_numbers.emplace(source, folder.next_number);
    if (added) ++folder.next_number;
    return Numbered(entry->second, file);
}

std::string ImagePath(const std::string& name) {
    const std::string file = FileName(name, ".png");
    return file.empty() ? "" : Numbered(folder.next_number++, file);
}

void RemoveImage(const std::string& path) {
    if (!folder.held || path.size() <= folder.path.size() + 1) return;
    if (path.compare(0, folder.path.size() + 1, folder.path + "/") != 0) return;
    const std::string file = path.substr(folder.path.size() + 1);
    if (file.find_first_of("/\\") != std::string::npos || file == "." || file == "..") return;
    RemoveFile(path);
}

void Release() {
    if (!folder.held) return;
    std::error_code ec;
    if (std::filesystem::is_empty(folder.path, ec) && !ec) std::filesystem::remove(folder.path, ec);
    if (!std::filesystem::exists(folder.path, ec)) folder.held = false;
}

}  // namespace TemporaryImageFolder
