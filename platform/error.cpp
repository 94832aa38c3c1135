/*
 * Turns messages into exceptions, escaped exceptions into exit code -1, and log lines into calls
 * of one replaceable hook.
 */
#include "platform/error.h"

#include <cstdio>

namespace {
DebugLogHook& Hook() {
    // Made on first use, so a log call during static initialisation finds it ready.
    static DebugLogHook hook;
    return hook;
}
}  // namespace

void ThrowRuntimeException(const std::string& message) { throw RuntimeError(message); }

void LogToDebugger(const std::string& message) {
    // Calling an empty std::function would throw.
    if (Hook()) Hook()(message);
}

DebugLogHook SetDebugLogHook(DebugLogHook hook) {
    DebugLogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

namespace {
int ReportFatal(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    return -1;
}
}  // namespace

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {  // a RuntimeError among them
        return ReportFatal(e.what());
    } catch (...) {
        return ReportFatal("an exception of unknown type");
    }
}
