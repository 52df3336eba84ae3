#include "engine/core/Random.h"

namespace engine::random {

namespace {
std::optional<uint64_t> g_seed;
uint64_t g_count = 0;
}  // namespace

void setSeed(std::optional<uint64_t> seed) {
    g_seed = seed;
    g_count = 0;
}

uint64_t nextSeed() {
    if (!g_seed) {
        std::random_device rd;
        return (uint64_t(rd()) << 32) ^ rd();
    }
    // SplitMix64 step: distinct, well-mixed seeds for each source from one number.
    uint64_t z = *g_seed + 0x9e3779b97f4a7c15ull * ++g_count;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace engine::random
