/*
 * Checks MD5, DES in CBC mode and Base64 against known values, and checks how each decoder refuses
 * bad input. Small helpers turn hex and text into bytes, so the tables can stay readable.
 * Malformed data comes back as a failed Result, while a key or IV of the wrong length throws, and
 * the tests keep the two apart.
 */
#include "engine/io/Crypto.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace crypto = engine::crypto;
using crypto::Bytes;

namespace {

// The bytes of a result that must have them; a failure fails the test with its reason.
Bytes valueOf(const engine::Result<Bytes>& r) {
    // On failure the test is marked failed but goes on with empty bytes, because a failed Result
    // has no value to dereference.
    EXPECT_TRUE(r) << r.error();
    return r ? *r : Bytes{};
}

// Takes two digits at a time, so "0011" gives the bytes 0x00 and 0x11. A single digit left at the
// end is dropped.
Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Key and IV are 8 bytes each, the size of a DES key and of its block.
const Bytes kKey = fromHex("4c756d6574746f21");
const Bytes kIv = fromHex("0011223344556677");

}  // namespace

// The hash is taken over bytes, not characters: the last case is one accented letter in two UTF-8
// bytes. Both the hex form and the raw digest are compared.
TEST(Crypto, Md5) {
    const struct {
        std::string text, hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"\xC3\xA9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::md5Hex(c.text), c.hex) << c.text;
        const auto digest = crypto::md5(bytesOf(c.text));
        EXPECT_EQ(Bytes(digest.begin(), digest.end()), fromHex(c.hex)) << c.text;
    }
}

// Ciphertexts from `openssl enc -des-cbc -provider legacy -provider default -K 4c756d6574746f21 -iv 0011223344556677`.
TEST(Crypto, DesCbcMatchesOpenSsl) {
    const struct {
        std::string plain, cipherHex;
    } cases[] = {
        {"", "d9b67a703ab2da2b"},
        {"hello", "76d71e57f47e90b9"},
        {"12345678", "d1a54e4a94782dbfc7399ac6094453ec"},  // a whole block gets a whole block of padding
        {"Qu\xC3\xA8 tal, m\xC3\xB3n?", "e9ba89ac98b553baa6bca2efc0c7d066"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::desCbcEncrypt(kKey, kIv, bytesOf(c.plain)), fromHex(c.cipherHex)) << c.plain;
        EXPECT_EQ(valueOf(crypto::desCbcDecrypt(kKey, kIv, fromHex(c.cipherHex))), bytesOf(c.plain)) << c.plain;
    }
}

// Empty input is refused because even an empty text encrypts to one block of padding. Lengths of 7
// and 12 are not multiples of 8, and a pad byte must lie between 1 and 8 and be repeated that many
// times.
TEST(Crypto, DesCbcRejectsBadCiphertext) {
    const struct {
        const char* why;
        std::string cipherHex;
    } cases[] = {
        {"empty", ""},
        {"7 bytes", "d9b67a703ab2da"},
        {"12 bytes", "d1a54e4a94782dbfc7399ac6"},
        // Single blocks encrypted with -nopad whose last bytes are not PKCS #7 padding.
        {"pad byte 0", "dd33c4f4b1daa12e"},
        {"pad bytes differ", "f380cb7c55b5c5de"},
        {"pad byte 9", "60b44fcb32a1dbf3"},
    };
    for (const auto& c : cases) EXPECT_FALSE(crypto::desCbcDecrypt(kKey, kIv, fromHex(c.cipherHex))) << c.why;
    EXPECT_THROW(crypto::desCbcEncrypt(Bytes(7), kIv, {}), std::invalid_argument);
    // The ciphertext is the valid one for an empty text, which leaves the 16-byte IV as the reason
    // to throw.
    EXPECT_THROW(crypto::desCbcDecrypt(kKey, Bytes(16), fromHex("d9b67a703ab2da2b")), std::invalid_argument);
}

TEST(Crypto, Base64KnownValuesAndRoundTrip) {
    const struct {
        std::string plain, encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xFB\xFF", "+/8="}};
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::base64Encode(bytesOf(c.plain)), c.encoded);
        EXPECT_EQ(valueOf(crypto::base64Decode(c.encoded)), bytesOf(c.plain)) << c.encoded;
    }

    Bytes all(300);
    // The values wrap at 256, and as 7 is odd the first 256 bytes take every value once.
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7);
    const std::string encoded = crypto::base64Encode(all);
    // 300 bytes encode to 400 characters, long enough for an encoder that wraps its lines to show
    // it.
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(valueOf(crypto::base64Decode(encoded)), all);
    // Every length and tail agrees with Crypto++'s encoder.
    for (size_t n = 0; n <= all.size(); ++n) {
        std::string theirs;
        // The source owns the encoder and the encoder owns the sink, so nothing needs deleting
        // here. The true pumps all the input through within the constructor, so theirs is complete
        // on the next line; the false turns line breaks off.
        CryptoPP::ArraySource(all.data(), n, true,
                              new CryptoPP::Base64Encoder(new CryptoPP::StringSink(theirs), false));
        EXPECT_EQ(crypto::base64Encode(Bytes(all.begin(), all.begin() + long(n))), theirs) << n << " bytes";
    }
}

// Covers foreign characters, white space, the URL alphabet's - and _, missing or misplaced
// padding, and text after the padding. The case with a null byte is built with its length, or the
// string would end before it.
TEST(Crypto, Base64RejectsMalformedText) {
    for (const std::string& text :
         std::vector<std::string>{"Zm9v!A==", "Zm 9v", "Zm9v\n", "Zm9-", "Zm9_", "Zg=", "Zg", "Z===", "====", "Zm=v",
                                  "Zg==Zg==", "=Zg=", std::string("Zm9\0", 4), "\xC3\xA9Zm"}) {
        const auto decoded = crypto::base64Decode(text);
        EXPECT_FALSE(decoded) << text;
        EXPECT_NE(decoded.error().find("Base64"), std::string::npos) << decoded.error();
    }
}
