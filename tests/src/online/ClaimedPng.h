#pragma once
#include <cstdint>
#include <string>

// A PNG signature and header that claim w x h pixels, followed by `padding` zero bytes and no image data.
inline std::string claimedPng(uint32_t w, uint32_t h, size_t padding = 0) {
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b += char(uint8_t(v >> s));
    b += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    return b + std::string(padding, '\0');
}
