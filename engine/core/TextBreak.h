#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Where text may break: Thai clusters and words, shared by the renderer's line breaking and the
// question checker, so both see the same words.
namespace engine::text {

bool isThai(char32_t c);
bool isCombining(char32_t c);
// Whether a cluster (a base letter with its marks and vowels) starts at i; i > 0.
bool clusterBoundary(const std::u32string& cps, size_t i);
// Where lines may break inside the Thai runs of [b, e), as offsets from b: between words, found with
// libthai's dictionary, so a line never splits a word. Without the dictionary, between clusters.
std::vector<char> thaiBreaks(const std::u32string& cps, size_t b, size_t e);

}  // namespace engine::text
