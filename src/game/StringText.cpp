// StringUtil's text helpers and the question cipher: they need no scene, so the question-pack tool
// builds them too.
#include <charconv>
#include <stdexcept>

#include "BuildConfig.h"
#include "engine/core/Utf8.h"
#include "engine/io/Crypto.h"
#include "game/PKCSKeyGenerator.h"
#include "game/StringUtil.h"

// Set during start-up, in no fixed order relative to globals of other source files, so their
// initialisers must not read it.
const std::string StringUtil::userNou = LUMETTO_CIPHER_PASSPHRASE;

namespace {
// Takes two digits per byte, so 16 digits give 8 bytes: a text starting "0a1f" starts with the
// bytes 10 and 31.
std::vector<uint8_t> parseSalt(const char* hex) {
    const std::string h(hex);
    if (h.size() != 16) throw std::logic_error("cipher salt must be 16 hexadecimal digits");
    std::vector<uint8_t> out;
    for (size_t i = 0; i < h.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(h.substr(i, 2), nullptr, 16)));
    return out;
}
}  // namespace

const std::vector<uint8_t>& StringUtil::cipherSalt() {
    // Parsed on the first call and kept. If parsing throws, nothing is kept and the next call
    // tries again.
    static const std::vector<uint8_t> salt = parseSalt(LUMETTO_CIPHER_SALT_HEX);
    return salt;
}

std::string StringUtil::firtsCapital(const std::string& s) {
    if (s.empty()) return "";
    return engine::utf8::upperFirst(s);
}

std::string StringUtil::deleteFinalDOT(const std::string& s) {
    if (s.empty()) return "";
    std::string t = engine::utf8::trim(s);
    auto endsWith = [&](std::string_view tail) {
        return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The longest ending is tested first, since "..." also ends in ".." and ".". "Yes." and
    // "Yes.." both become "Yes", while an ellipsis stays.
    if (endsWith("...")) return t;
    if (endsWith("..")) return t.substr(0, t.size() - 2);
    if (endsWith(".")) return t.substr(0, t.size() - 1);
    return t;
}

std::vector<std::string> StringUtil::split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    // For "a;;b" the separators at 1 and 2 push "a" and "", and the rest, "b", is pushed after the
    // loop.
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1)
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

bool StringUtil::parseInt(const std::string& s, int32_t& out) {
    std::string t = engine::utf8::trim(s);
    // from_chars accepts a minus but no plus, so a leading plus is dropped. "+-5" keeps its plus
    // and is therefore refused.
    if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.erase(0, 1);
    if (t.empty()) return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The whole text must be used up: "12a" returns false although out already holds 12. A number
    // too large for int32_t also returns false and leaves out unchanged.
    return ec == std::errc() && end == t.data() + t.size();
}

std::string StringUtil::DecryptUsernamePassword(const std::string& cipherText) {
    if (cipherText.empty()) return cipherText;
    // The key derivation costs more than deciphering a question: done once per pass phrase.
    static std::string keyOf;
    static PKCSKeyGenerator::DesTransform decryptor(false, {}, {});
    if (keyOf.empty() || keyOf != userNou) {
        decryptor = PKCSKeyGenerator(userNou, cipherSalt(), 20, 1).Decryptor();
        // Recorded only after the decryptor is in place, so a derivation that throws is tried
        // again on the next call.
        keyOf = userNou;
    }
    const auto cipher = engine::crypto::base64Decode(cipherText);
    if (!cipher) throw std::runtime_error(cipher.error());
    const auto plain = decryptor.transformFinalBlock(*cipher);
    std::string text(plain.begin(), plain.end());
    // A wrong key gets past the padding check now and then; garbage is rarely valid UTF-8.
    if (!engine::utf8::isValid(text)) throw std::runtime_error("deciphered text is not valid UTF-8");
    return text;
}
