#pragma once
#include <cstdint>
#include <optional>
#include <random>

namespace engine::random {

// Seeds every random source of the process: fixed with --seed for reproducible runs, else from
// std::random_device. Each call gives the next source its own seed.
void setSeed(std::optional<uint64_t> seed);
uint64_t nextSeed();
inline std::mt19937 makeGenerator() { return std::mt19937(static_cast<std::mt19937::result_type>(nextSeed())); }

}  // namespace engine::random
