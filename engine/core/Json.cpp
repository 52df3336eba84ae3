/*
 * Parses JSON in two steps: a scan of the raw bytes that only tracks strings and brackets, then
 * the real parse, which runs only when the nesting is within the limit.
 */
#include "engine/core/Json.h"

#include <string>

namespace engine {

namespace {

// The first byte at which arrays and objects nest deeper than maxDepth, or npos.
size_t tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // In "a\"[" the escaped quote does not end the string, so the bracket is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

nlohmann::json parseJson(std::string_view text, int maxDepth) {
    // Offsets are reported from 1: with maxDepth 2, "[[[" fails at byte 3.
    if (const size_t at = tooDeepAt(text, maxDepth); at != std::string_view::npos)
        throw JsonError("nested deeper than " + std::to_string(maxDepth) + " levels at byte " + std::to_string(at + 1));
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
}

}  // namespace engine
