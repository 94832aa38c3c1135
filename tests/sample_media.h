// Irrlicht's sample media (Debian's libirrlicht-doc) unpacked for a test.
//
// The files ship gzipped; a SampleMedia unpacks the ones asked for into a
// fresh temporary folder and removes the folder again when it goes.
#pragma once

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class SampleMedia {
public:
    static constexpr const char* kSource = "/usr/share/doc/libirrlicht-dev/media";

    explicit SampleMedia(std::initializer_list<const char*> files) {
        std::string pattern = (std::filesystem::temp_directory_path() / "norrix-media-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) return;
        dir_ = buffer.data();
        ok_ = true;
        for (const char* file : files) ok_ = Unpack(file) && ok_;
    }
    ~SampleMedia() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    SampleMedia(const SampleMedia&) = delete;
    SampleMedia& operator=(const SampleMedia&) = delete;

    // Whether every file asked for was unpacked.
    bool ok() const { return ok_; }
    const std::string& dir() const { return dir_; }
    std::string Path(const std::string& file) const { return dir_ + "/" + file; }

private:
    bool Unpack(const std::string& file) {
        gzFile in = gzopen((std::string(kSource) + "/" + file + ".gz").c_str(), "rb");
        if (!in) return false;
        std::ofstream out(Path(file), std::ios::binary);
        char chunk[65536];
        int got;
        while ((got = gzread(in, chunk, sizeof chunk)) > 0) out.write(chunk, got);
        gzclose(in);
        return got == 0 && static_cast<bool>(out);
    }

    std::string dir_;
    bool ok_ = false;
};
