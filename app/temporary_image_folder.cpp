#include "app/temporary_image_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file.h"

namespace {

// "" while no folder exists. Made once and never destroyed, like every
// engine-wide value, so nothing of it runs at static destruction time.
std::string& folder = *new std::string;

}  // namespace

namespace TemporaryImageFolder {

std::string Path() {
    if (!folder.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) return folder;
        folder.clear();
    }
    std::error_code ec;
    std::filesystem::path root = std::filesystem::temp_directory_path(ec);
    if (ec) root = "/tmp";
    std::string pattern = (root / "norrix-import-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    folder = buffer.data();
    return folder;
}

std::string ImagePath(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.empty() || base == "." || base == "..") return "";
    std::string dir = Path();
    if (dir.empty()) return "";
    return dir + "/" + base + ".png";
}

void RemoveImage(const std::string& path) {
    if (folder.empty() || path.size() <= folder.size() + 1) return;
    if (path.compare(0, folder.size() + 1, folder + "/") != 0) return;
    const std::string file = path.substr(folder.size() + 1);
    if (file.find_first_of("/\\") != std::string::npos || file == "." || file == "..") return;
    RemoveFile(path);
}

void Release() {
    if (folder.empty()) return;
    std::error_code ec;
    if (std::filesystem::is_empty(folder, ec) && !ec) std::filesystem::remove(folder, ec);
    if (!std::filesystem::exists(folder, ec)) folder.clear();
}

}  // namespace TemporaryImageFolder
