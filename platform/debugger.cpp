/*
 * Detects a tracer by the TracerPid line of Linux's /proc/self/status, and raises the trap only
 * when that id is not zero.
 */
#include "platform/debugger.h"

#include <csignal>
#include <fstream>
#include <string>

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // stoi skips the blank after the ten-character label.
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

void BreakIntoDebugger() {
    // SIGTRAP without a tracer would end the process.
    if (DebuggerAttached()) std::raise(SIGTRAP);
}
