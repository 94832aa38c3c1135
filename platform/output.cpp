/*
 * Writes text to files and the console; writing to a stream that failed to open does nothing.
 */
#include "platform/output.h"

#include <iostream>

OutputStream OpenOutputStream(const std::string& path) {
    OutputStream out;
    // Binary mode keeps CR LF from becoming CR CR LF on Windows.
    out.file_.reset(std::fopen(path.c_str(), "wb"));
    return out;
}

void OutputStream::WriteText(const std::string& text) {
    if (file_) std::fwrite(text.data(), 1, text.size(), file_.get());
}

void OutputStream::WriteLine(const std::string& line) {
    WriteText(line);
    WriteText("\r\n");
}

void OutputStream::Close() { file_.reset(); }

void WriteConsoleLine(const std::string& line) { std::cout << line << '\n' << std::flush; }
