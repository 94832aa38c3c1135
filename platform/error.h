// Errors and the debug log.
//
// A runtime error is a C++ exception carrying its message. The program's entry
// catches it, writes the message to the standard error stream and exits with
// -1. Lesser problems go to the debug-log hook, which does nothing unless a
// program or a test installs one.
//
// Messages of our own say what failed, the file or name concerned, and why:
//   "LoadTexture: cannot decode 'wall.png': truncated PNG"
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises a RuntimeError carrying the message.
[[noreturn]] void ThrowRuntimeException(const std::string& message);

// Sends a line to the debug log hook.
void LogToDebugger(const std::string& message);

using DebugLogHook = std::function<void(const std::string&)>;
// Replaces the debug log hook (LoadTexture's failures, for one, are told
// there); an empty function restores the silent default. Returns the previous
// hook.
DebugLogHook SetDebugLogHook(DebugLogHook hook);

// Runs `body`; a RuntimeError, any other std::exception or anything else that
// escapes it is written to the standard error stream (its message) and gives
// the exit code -1.
int RunGuarded(const std::function<int()>& body);
