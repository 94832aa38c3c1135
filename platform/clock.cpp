#include "platform/clock.h"

#include <chrono>

int MillisecondTimer() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Wraps like a 32-bit tick counter; differences stay right across the wrap.
    return static_cast<int>(static_cast<unsigned>(ms));
}
