#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

// Syntax errors and nesting beyond the limit alike.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Deeper than any layout or configuration we write, and far from what the stack holds when a
// document is walked recursively.
constexpr int kMaxJsonDepth = 64;

// Parses a whole JSON document; one nested deeper than maxDepth is refused before it is built.
// Throws JsonError.
nlohmann::json parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace engine
