/*
 * Checks the key derivation and the cipher built on it from three sides: against vectors read from
 * a tab-separated file, through the text helpers that use the build's own settings, and with input
 * that has to be refused. The tests that need vectors parse the file anew, so they share no state
 * and can run in any order. The small helpers bring blocks, texts and hex digits into one byte
 * vector type, so that results can be compared directly.
 */
#include "game/PKCSKeyGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BuildConfig.h"
#include "engine/io/Crypto.h"
#include "game/QuestionPack.h"
#include "game/StringUtil.h"

namespace {

// Vectors made at build time by the OpenSSL command line (tests/fixtures/cipher/make_vectors.sh) for the
// build's pass phrase and salt and for one other setting.
struct Vector {
    std::string passphrase;
    std::vector<uint8_t> salt, key, iv;
    std::string plain, cipher;
};

// Takes two digits at a time, so "0aff" gives 10 and 255. A lone last digit is dropped, as i + 1
// must stay below the size.
std::vector<uint8_t> hex(const std::string& h) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(h.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<Vector> vectors() {
    // A file that cannot be opened gives an empty list and no error here; the minimum counts in
    // the tests turn that into a failure.
    std::ifstream in(LUMETTO_CIPHER_VECTORS);
    std::vector<Vector> out;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string x; std::getline(s, x, '\t');) f.push_back(x);
        // Five cells are pass phrase, salt, key, iv and cipher text. The insert at index 4 moves
        // the cipher text to index 5, where the lines below expect it.
        if (f.size() == 5) f.insert(f.begin() + 4, "");  // the empty plain text
        if (f.size() != 6) continue;
        out.push_back({f[0], hex(f[1]), hex(f[2]), hex(f[3]), f[4], f[5]});
    }
    return out;
}

std::vector<uint8_t> bytes(const PKCSKeyGenerator::Block& b) { return {b.begin(), b.end()}; }
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(PKCSKeyGenerator, KeyIvAndCipherTextMatchAnIndependentImplementation) {
    const auto vs = vectors();
    ASSERT_GE(vs.size(), 10u);
    for (const auto& v : vs) {
        SCOPED_TRACE(v.passphrase + " / " + v.plain);
        PKCSKeyGenerator g(v.passphrase, v.salt, 20, 1);
        EXPECT_EQ(bytes(g.Key()), v.key);
        EXPECT_EQ(bytes(g.IV()), v.iv);
        // Both directions are compared with the file and not with each other, since a mistake made
        // the same way in both would cancel out in a round trip.
        EXPECT_EQ(engine::crypto::base64Encode(g.Encryptor().transformFinalBlock(bytes(v.plain))), v.cipher);
        EXPECT_EQ(g.Decryptor().transformFinalBlock(*engine::crypto::base64Decode(v.cipher)), bytes(v.plain));
    }
}

TEST(PKCSKeyGenerator, DatabaseTextsDecipherWithTheBuildSettings) {
    const auto vs = vectors();
    int checked = 0;
    for (const auto& v : vs) {
        // DecryptUsernamePassword takes no key, so vectors made for another setting cannot go
        // through it.
        if (v.passphrase != StringUtil::userNou || v.salt != StringUtil::cipherSalt()) continue;
        ++checked;
        const std::string expected = v.plain;  // an empty text is passed on as it is
        EXPECT_EQ(StringUtil::DecryptUsernamePassword(v.cipher), expected) << v.cipher;
        // The empty text is checked in the deciphering direction alone.
        if (!v.plain.empty()) {
            EXPECT_EQ(QuestionPack::encipher(v.plain), v.cipher);
        }
    }
    EXPECT_GE(checked, 7) << "no vectors for the build's cipher settings in " LUMETTO_CIPHER_VECTORS;
}

TEST(PKCSKeyGenerator, FreshGeneratorIsAllZeroAndLaterSegmentsLeaveKeyAndIv) {
    PKCSKeyGenerator blank;
    EXPECT_EQ(bytes(blank.Key()), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(bytes(blank.IV()), std::vector<uint8_t>(8, 0));

    const std::vector<uint8_t> salt{1, 2, 3, 4, 5, 6, 7, 8};
    // These two differ in the last argument alone and must agree on key and IV; going from 20 to
    // 19 in the argument before it must change the key, and 0 there is refused.
    PKCSKeyGenerator one("passphrase12", salt, 20, 1), three("passphrase12", salt, 20, 3);
    EXPECT_EQ(one.Key(), three.Key());
    EXPECT_EQ(one.IV(), three.IV());
    EXPECT_NE(one.Key(), PKCSKeyGenerator("passphrase12", salt, 19, 1).Key());
    EXPECT_THROW(PKCSKeyGenerator("passphrase12", salt, 0, 1), std::invalid_argument);
}

TEST(PKCSKeyGenerator, BadDatabaseTextsAreRejectedNotDecodedToGarbage) {
    EXPECT_EQ(StringUtil::DecryptUsernamePassword(""), "");
    const std::vector<std::string> bad = {
        "not base64!",                               // outside the alphabet
        "QUJD",                                      // 3 bytes: not a whole block
        "QUJDREVGR0g=",                              // 8 bytes that do not unpad
        QuestionPack::encipher("Oxygen").substr(1),  // damaged
    };
    for (const auto& text : bad) EXPECT_THROW(StringUtil::DecryptUsernamePassword(text), std::exception) << text;

    // Under another key the padding check passes now and then; the UTF-8 check catches most of the rest.
    PKCSKeyGenerator other("OtherPhrase9", {0, 1, 2, 3, 4, 5, 6, 7}, 20, 1);
    // A wrongly deciphered text ends in the byte 1, which passes as padding, about once in 256
    // times, so roughly 0.8 of 200 texts get that far by chance. The key and the texts are fixed,
    // so the count is the same on each run.
    int accepted = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string plain = "Question number " + std::to_string(i) + " with some length";
        const auto cipher = engine::crypto::base64Encode(other.Encryptor().transformFinalBlock(bytes(plain)));
        try {
            StringUtil::DecryptUsernamePassword(cipher);
            ++accepted;
        } catch (const std::exception&) {
        }
    }
    EXPECT_LE(accepted, 3);
}
