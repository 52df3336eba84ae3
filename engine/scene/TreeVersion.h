#pragma once
#include <cstdint>

namespace engine {

// Counts changes to any scene tree that alter which components are live or their order (objects
// added, moved, activated or destroyed; components added, enabled or destroyed), so the list of
// live components is made again only after one.
inline uint64_t treeVersion = 0;
inline void treeChanged() { ++treeVersion; }

}  // namespace engine
