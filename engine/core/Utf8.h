#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text by code point. Invalid bytes are left as they are by the transforming functions and
// count as one code point each.
namespace engine::utf8 {

bool isValid(std::string_view s);
std::string trim(std::string_view s);     // Unicode white space both ends
std::string toUpper(std::string_view s);  // simple case mapping per code point
std::string toLower(std::string_view s);
std::string upperFirst(std::string_view s);        // first code point upper-cased, rest unchanged
std::vector<char32_t> decode(std::string_view s);  // invalid bytes become U+FFFD
std::string encode(char32_t cp);                   // an invalid code point encodes U+FFFD
void append(std::string& out, char32_t cp);        // encode(cp) onto the end of out
size_t length(std::string_view s);                 // code points

}  // namespace engine::utf8
