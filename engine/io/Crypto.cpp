#include "engine/io/Crypto.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/base64.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>

#include <stdexcept>

namespace engine::crypto {

namespace {

void checkKeyAndIv(const Bytes& key, const Bytes& iv) {
    if (key.size() != CryptoPP::DES::DEFAULT_KEYLENGTH || iv.size() != CryptoPP::DES::BLOCKSIZE)
        throw std::invalid_argument("DES-CBC needs an 8-byte key and an 8-byte IV");
}

template <typename Mode>
Bytes transform(const Bytes& key, const Bytes& iv, const Bytes& input) {
    checkKeyAndIv(key, iv);
    Mode mode;
    mode.SetKeyWithIV(key.data(), key.size(), iv.data(), iv.size());
    Bytes out;
    CryptoPP::ArraySource(input.data(), input.size(), true,
                          new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::VectorSink(out),
                                                                   CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    return out;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::array<uint8_t, 16> md5(const Bytes& data) {
    std::array<uint8_t, 16> digest{};
    CryptoPP::Weak::MD5().CalculateDigest(digest.data(), data.data(), data.size());
    return digest;
}

std::string md5Hex(const std::string& text) {
    const auto digest = md5(Bytes(text.begin(), text.end()));
    std::string hex;
    CryptoPP::ArraySource(digest.data(), digest.size(), true,
                          new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false));
    return hex;
}

Bytes desCbcEncrypt(const Bytes& key8, const Bytes& iv8, const Bytes& plain) {
    return transform<CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption>(key8, iv8, plain);
}

Bytes desCbcDecrypt(const Bytes& key8, const Bytes& iv8, const Bytes& cipher) {
    if (cipher.empty() || cipher.size() % CryptoPP::DES::BLOCKSIZE != 0)
        throw std::runtime_error("DES-CBC: ciphertext length " + std::to_string(cipher.size()) +
                                 " is not a positive multiple of 8");
    try {
        return transform<CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption>(key8, iv8, cipher);
    } catch (const CryptoPP::InvalidCiphertext&) {
        throw std::runtime_error("DES-CBC: invalid PKCS #7 padding (wrong key or damaged data)");
    }
}

std::string base64Encode(const Bytes& data) {
    std::string out;
    CryptoPP::ArraySource(data.data(), data.size(), true,
                          new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

Bytes base64Decode(const std::string& text) {
    // Crypto++ skips characters outside the alphabet, so malformed text is rejected here first.
    if (text.size() % 4 != 0)
        throw std::runtime_error("Base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
    size_t dataEnd = text.size();
    while (dataEnd > 0 && text[dataEnd - 1] == '=') --dataEnd;
    if (text.size() - dataEnd > 2) throw std::runtime_error("Base64: too much '=' padding");
    for (size_t i = 0; i < dataEnd; ++i)
        if (!isBase64Char(text[i]))
            throw std::runtime_error("Base64: invalid character at offset " + std::to_string(i));
    Bytes out;
    CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::VectorSink(out)));
    return out;
}

}  // namespace engine::crypto
