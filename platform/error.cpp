#include "platform/error.h"

#include <cstdio>

namespace {
DebugLogHook& Hook() {
    static DebugLogHook hook;
    return hook;
}
}  // namespace

void ThrowRuntimeException(const std::string& message) { throw RuntimeError(message); }

void LogToDebugger(const std::string& message) {
    if (Hook()) Hook()(message);
}

DebugLogHook SetDebugLogHook(DebugLogHook hook) {
    DebugLogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::fflush(stderr);
        return -1;
    }
}
