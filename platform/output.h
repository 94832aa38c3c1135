// Text output: files written line by line, and console lines.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// A text file opened for writing. Empty (false) when it could not be opened.
class OutputStream {
public:
    OutputStream() = default;
    explicit operator bool() const { return file_ != nullptr; }

    // The line's characters as bytes, then CR LF.
    void WriteLine(const std::string& line);
    void WriteText(const std::string& text);
    void Close();

private:
    friend OutputStream OpenOutputStream(const std::string& path);
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

// Creates or empties the file.
OutputStream OpenOutputStream(const std::string& path);

// One line on the standard output stream.
void WriteConsoleLine(const std::string& line);
