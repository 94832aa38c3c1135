// Damaged copies of a model file, made the same way from the same seed on
// every machine: a few bytes overwritten, now and then the file cut short.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace damage {

// Copy number `seed` of `original`: 1 to 16 bytes overwritten at random
// places with random values; one copy in eight is also cut at a random
// length. std::mt19937's raw output is fixed by the standard (distributions
// are not), so only it is used.
inline std::string DamagedCopy(const std::string& original, uint32_t seed) {
    std::string copy = original;
    if (copy.empty()) return copy;
    std::mt19937 random(seed);
    const uint32_t changes = 1 + random() % 16;
    for (uint32_t i = 0; i < changes; ++i) {
        const size_t at = random() % copy.size();
        copy[at] = static_cast<char>(random() & 0xff);
    }
    if (random() % 8 == 0) copy.resize(random() % copy.size());
    return copy;
}

}  // namespace damage
