/*
 * Derives a DES key and IV from a password and salt by repeated MD5, and runs the cipher with
 * them. Generate() stores both in the object and returns an encryptor; Decryptor() builds on the
 * same stored pair, so it has to be called after the derivation.
 */
#include "game/PKCSKeyGenerator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/io/Crypto.h"

PKCSKeyGenerator::Bytes PKCSKeyGenerator::DesTransform::transformFinalBlock(const Bytes& data) const {
    if (encrypt_) return cbc_.encrypt(data);
    auto plain = cbc_.decrypt(data);
    // The cipher reports failure in its result; here it becomes an exception.
    if (!plain) throw std::runtime_error(plain.error());
    return std::move(*plain);
}

PKCSKeyGenerator::PKCSKeyGenerator(const std::string& keystring, const Bytes& salt, int iterationsMd5, int segments) {
    Generate(keystring, salt, iterationsMd5, segments);
}

PKCSKeyGenerator::DesTransform PKCSKeyGenerator::Generate(const std::string& keystring, const Bytes& salt,
                                                          int iterationsMd5, int segments) {
    if (iterationsMd5 < 1) throw std::invalid_argument("PKCSKeyGenerator: iterationsMd5 must be 1 or more");
    // With no segment the result would be empty, and the copies into key and IV would read past
    // its end.
    if (segments < 1) throw std::invalid_argument("PKCSKeyGenerator: segments must be 1 or more");

    Bytes data(keystring.begin(), keystring.end());
    data.insert(data.end(), salt.begin(), salt.end());

    Bytes result(static_cast<size_t>(segments) * 16);
    std::array<uint8_t, 16> previous{};
    for (int i = 0; i < segments; ++i) {
        // The first segment hashes password and salt alone; each later one puts the previous
        // segment's digest in front.
        Bytes input((i > 0 ? previous.size() : 0) + data.size());
        auto at = input.begin();
        if (i > 0) at = std::copy(previous.begin(), previous.end(), at);
        std::copy(data.begin(), data.end(), at);
        auto digest = engine::crypto::md5(input);
        // Counts from 1 because the hash above is the first iteration.
        for (int n = 1; n < iterationsMd5; ++n) digest = engine::crypto::md5(Bytes(digest.begin(), digest.end()));
        std::copy(digest.begin(), digest.end(), result.begin() + 16 * i);
        previous = digest;
    }
    // Bytes 0 to 7 of the first digest become the key, 8 to 15 the IV.
    std::copy(result.begin(), result.begin() + 8, key.begin());
    std::copy(result.begin() + 8, result.begin() + 16, iv.begin());
    return Encryptor();
}
