#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Result.h"

namespace engine::crypto {

using Bytes = std::vector<uint8_t>;

std::array<uint8_t, 16> md5(const Bytes& data);
std::string md5Hex(const std::string& text);  // lower-case hex of the UTF-8 bytes

// Single DES in CBC mode with PKCS #7 padding. Key and IV are 8 bytes (std::invalid_argument otherwise: a
// fault of the caller).
// The key schedule is made once, so deciphering many short texts under one key stays cheap; copies
// share it, and it may be used from several threads at once.
class DesCbc {
public:
    DesCbc(const Bytes& key8, const Bytes& iv8);
    Bytes encrypt(const Bytes& plain) const;
    // Fails when the length is not a positive multiple of 8 or the padding is wrong.
    Result<Bytes> decrypt(const Bytes& cipher) const;

private:
    struct Keyed;
    std::shared_ptr<const Keyed> keyed_;
};

Bytes desCbcEncrypt(const Bytes& key8, const Bytes& iv8, const Bytes& plain);
Result<Bytes> desCbcDecrypt(const Bytes& key8, const Bytes& iv8, const Bytes& cipher);

std::string base64Encode(const Bytes& data);  // standard alphabet, '=' padding, no line breaks
// Fails on any character outside the alphabet, a bad length or misplaced padding.
Result<Bytes> base64Decode(const std::string& text);

}  // namespace engine::crypto
