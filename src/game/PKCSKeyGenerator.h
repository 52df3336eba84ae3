#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Crypto.h"

// Key and IV of the question cipher (pbeWithMD5AndDES-CBC): PBKDF1 over MD5, then single DES in CBC
// mode with PKCS #7 padding.
class PKCSKeyGenerator {
public:
    using Bytes = std::vector<uint8_t>;
    using Block = std::array<uint8_t, 8>;

    // One direction of DES-CBC under a fixed key and IV.
    class DesTransform {
    public:
        DesTransform(bool encrypt, const Block& key, const Block& iv)
            : encrypt_(encrypt), cbc_(Bytes(key.begin(), key.end()), Bytes(iv.begin(), iv.end())) {}
        // The whole text in one final operation; throws std::runtime_error on bad length or padding.
        Bytes transformFinalBlock(const Bytes& data) const;
        bool isEncryptor() const { return encrypt_; }

    private:
        bool encrypt_;
        engine::crypto::DesCbc cbc_;  // keyed once
    };

    PKCSKeyGenerator() = default;
    PKCSKeyGenerator(const std::string& keystring, const Bytes& salt, int iterationsMd5, int segments);

    // Throws std::invalid_argument when iterationsMd5 or segments is below 1.
    DesTransform Generate(const std::string& keystring, const Bytes& salt, int iterationsMd5, int segments);

    const Block& Key() const { return key; }
    const Block& IV() const { return iv; }
    DesTransform Encryptor() const { return DesTransform(true, key, iv); }
    DesTransform Decryptor() const { return DesTransform(false, key, iv); }

private:
    Block key{};
    Block iv{};
};
