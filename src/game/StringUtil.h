#pragma once
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Button;
}

// String and list helpers of the game: the answer shuffle, capitals, and the question decipher.
class StringUtil {
public:
    // The cipher's pass phrase and salt, fixed by the build.
    static const std::string userNou;
    static const std::vector<uint8_t>& cipherSalt();

    static void shuffleList(std::vector<std::string>& answers);

    // Fisher-Yates from the end, on any random-access list.
    template <class List>
    static void Shuffle(List& list) {
        auto n = static_cast<long long>(list.size());
        while (n > 1) {
            std::uniform_int_distribution<long long> pick(0, n - 1);
            long long k = pick(rnd());
            --n;
            using std::swap;
            swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }

    // First code point upper-cased, the rest unchanged; "" for "".
    static std::string firtsCapital(const std::string& s);
    static std::string deleteFinalDOT(const std::string& s);
    // Every field between separators, empty ones kept: "a;;b" gives three, "" gives one.
    static std::vector<std::string> split(const std::string& s, char sep);
    // A decimal integer with optional surrounding white space and sign, nothing else; false otherwise.
    static bool parseInt(const std::string& s, int32_t& out);
    static int Count(const std::string& txt, const std::string& txtToCount);
    static char GetLetterRandom();
    static std::string getButtonText(const engine::Button* b);
    // Base64 DES-CBC text of the question database to plain text; throws on a text that is not
    // a valid cipher text.
    static std::string DecryptUsernamePassword(const std::string& cipherText);

    // The process-wide random source, made on first use.
    static std::mt19937& rnd();
    // Tests: a fresh source from the engine's seed.
    static void resetRandom();
};
