/*
 * Wraps the MD5 and DES of Crypto++ and adds CBC chaining, PKCS #7 padding and Base64 by hand. A
 * DesCbc sets up its key once and can then process several messages, each starting again from the
 * stored IV; the two free DES functions build one for a single call. A key or IV of the wrong size
 * throws, while malformed ciphertext or Base64 text comes back as a Failure.
 */
#include "engine/io/Crypto.h"

// Must stand before md5.h, which offers the Weak namespace used below only when this is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include <algorithm>
#include <stdexcept>

namespace engine::crypto {

namespace {

void checkKeyAndIv(const Bytes& key, const Bytes& iv) {
    if (key.size() != CryptoPP::DES::DEFAULT_KEYLENGTH || iv.size() != CryptoPP::DES::BLOCKSIZE)
        throw std::invalid_argument("DES-CBC needs an 8-byte key and an 8-byte IV");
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
    // Each Crypto++ filter owns and deletes the one attached to it, so the raw news do not leak.
    // The last false asks for lower-case digits.
    CryptoPP::ArraySource(digest.data(), digest.size(), true,
                          new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false));
    return hex;
}

// The key prepared for both directions, as DES decrypts with its subkeys in reverse order. encrypt
// and decrypt only read it.
struct DesCbc::Keyed {
    CryptoPP::DES::Encryption enc;
    CryptoPP::DES::Decryption dec;
    uint8_t iv[8];
};

DesCbc::DesCbc(const Bytes& key8, const Bytes& iv8) {
    // Comes first because the copy below writes iv8.size() bytes into an 8-byte array.
    checkKeyAndIv(key8, iv8);
    auto k = std::make_shared<Keyed>();
    k->enc.SetKey(key8.data(), key8.size());
    k->dec.SetKey(key8.data(), key8.size());
    std::copy(iv8.begin(), iv8.end(), k->iv);
    keyed_ = std::move(k);
}

Bytes DesCbc::encrypt(const Bytes& plain) const {
    constexpr size_t kBlock = 8;
    // From 1 to 8, never 0: 5 bytes of text get three bytes of value 3, and 8 bytes get a whole
    // extra block of 8s. So decrypt always finds a pad to remove.
    const size_t pad = kBlock - plain.size() % kBlock;
    Bytes out(plain);
    out.insert(out.end(), pad, static_cast<uint8_t>(pad));
    const uint8_t* chain = keyed_->iv;
    for (size_t at = 0; at < out.size(); at += kBlock) {
        // Each block is mixed with the ciphertext before it, the first with the IV. The work is
        // done in place, and chain points at a finished block that later rounds leave alone.
        for (size_t i = 0; i < kBlock; ++i) out[at + i] ^= chain[i];
        keyed_->enc.ProcessBlock(&out[at]);
        chain = &out[at];
    }
    return out;
}

Result<Bytes> DesCbc::decrypt(const Bytes& cipher) const {
    constexpr size_t kBlock = 8;
    if (cipher.empty() || cipher.size() % kBlock != 0)
        return Failure{"DES-CBC: ciphertext length " + std::to_string(cipher.size()) +
                       " is not a positive multiple of 8"};
    Bytes out(cipher.size());
    const uint8_t* chain = keyed_->iv;
    for (size_t at = 0; at < cipher.size(); at += kBlock) {
        // The chain runs over the ciphertext, so it follows cipher and not the plain text in out.
        keyed_->dec.ProcessAndXorBlock(&cipher[at], chain, &out[at]);
        chain = &cipher[at];
    }
    const uint8_t pad = out.back();
    bool padded = pad >= 1 && pad <= kBlock;
    // Each pad byte must repeat the count: an ending of 02 02 passes, 01 02 does not.
    for (size_t i = 0; padded && i < pad; ++i) padded = out[out.size() - 1 - i] == pad;
    if (!padded) return Failure{"DES-CBC: invalid PKCS #7 padding (wrong key or damaged data)"};
    // erase, not resize: in the sanitizer build GCC warns of resize's growing path, which a shrink never takes.
    out.erase(out.end() - pad, out.end());
    return out;
}

Bytes desCbcEncrypt(const Bytes& key8, const Bytes& iv8, const Bytes& plain) {
    return DesCbc(key8, iv8).encrypt(plain);
}

Result<Bytes> desCbcDecrypt(const Bytes& key8, const Bytes& iv8, const Bytes& cipher) {
    return DesCbc(key8, iv8).decrypt(cipher);
}

// By hand rather than through a Crypto++ filter chain, which costs several times more a byte: the
// fresh-questions record of a large pack is encoded at every question drawn.
std::string base64Encode(const Bytes& data) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Filled with '=' beforehand, so a short last group needs no padding step.
    std::string out((data.size() + 2) / 3 * 4, '=');
    size_t o = 0, i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indexes: "Man" gives "TWFu".
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = kAlphabet[v & 63];
    }
    if (i < data.size()) {
        const bool two = i + 1 < data.size();
        // The absent bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
        const uint32_t v = uint32_t(data[i]) << 16 | (two ? uint32_t(data[i + 1]) << 8 : 0u);
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        if (two) out[o] = kAlphabet[(v >> 6) & 63];
    }
    return out;
}

Result<Bytes> base64Decode(const std::string& text) {
    if (text.size() % 4 != 0)
        return Failure{"Base64: length " + std::to_string(text.size()) + " is not a multiple of 4"};
    size_t dataEnd = text.size();
    while (dataEnd > 0 && text[dataEnd - 1] == '=') --dataEnd;
    // With a length divisible by 4 and at most two '=', the last group holds 0, 2 or 3 characters,
    // so count cannot end at 1.
    if (text.size() - dataEnd > 2) return Failure{"Base64: too much '=' padding"};
    static const std::array<int8_t, 256> sextet = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
        return t;
    }();
    Bytes out;
    out.reserve(dataEnd * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < dataEnd; ++i) {
        // The cast keeps bytes above 127 from becoming negative indexes. An '=' before the end has
        // no entry and fails here too.
        const int v = sextet[static_cast<uint8_t>(text[i])];
        if (v < 0) return Failure{"Base64: invalid character at offset " + std::to_string(i)};
        bits = bits << 6 | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A last group of 2 or 3 characters carries 1 or 2 bytes; its spare low bits are dropped.
    if (count == 2) out.push_back(static_cast<uint8_t>(bits >> 4));
    // Three characters hold 18 bits, two bytes and 2 spare bits: "TWE=" gives back "Ma".
    if (count == 3) {
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return out;
}

}  // namespace engine::crypto
