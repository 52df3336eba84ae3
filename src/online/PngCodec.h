#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace online {

// PNG encoding of a surface into memory; empty on failure, with the reason in *error.
std::vector<uint8_t> encodePng(SDL_Surface* surface, std::string* error = nullptr);

}  // namespace online
