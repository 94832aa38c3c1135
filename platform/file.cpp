/*
 * Path helpers that report failure through their return values; the error_code overloads keep
 * filesystem errors from being thrown.
 */
#include "platform/file.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// 0 when nothing is found or the status fails, 2 for a directory, 1 for anything else.
int PathKind(const std::string& path) {
    if (path.empty()) return 0;
    std::error_code ec;
    fs::file_status s = fs::status(path, ec);
    if (ec) return 0;
    if (fs::is_directory(s)) return 2;
    if (fs::exists(s)) return 1;
    return 0;
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    fs::remove(path, ec);
    // A file that was already missing counts as removed.
    return !ec && !fs::exists(path, ec);
}

std::string WorkingDirectory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool SetWorkingDirectory(const std::string& path) {
    std::error_code ec;
    fs::current_path(path, ec);
    return !ec;
}

// Cuts at the last separator of either kind: "a/b.png" gives "a", "/b.png" gives "/", a bare name
// gives "".
std::string PathDirectory(const std::string& path) {
    std::size_t at = path.find_last_of("/\\");
    if (at == std::string::npos) return "";
    if (at == 0) return path.substr(0, 1);  // the root keeps its separator
    return path.substr(0, at);
}
