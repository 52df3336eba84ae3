#pragma once
#include <cstdint>

// A result narrowed to 32 bits the way stored game values wrap (two's complement), with no undefined
// signed overflow: compute in 64 bits, then narrow here.
inline int32_t wrapInt32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
