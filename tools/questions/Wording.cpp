// The checks a careful editor would make by eye: the same question twice, and the give-aways a
// two-answer game cannot afford (a word of the right answer in the question, one answer much longer).
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "QuestionSource.h"
#include "engine/core/TextBreak.h"
#include "engine/core/Utf8.h"

namespace {

constexpr size_t kMinWord = 4;         // shorter words ("the", "of", "la") say nothing
constexpr size_t kComparedPrefix = 6;  // "Egypt" in "Egyptian", "Pharaon" in "pharaonique"
constexpr size_t kLongerBy = 15;       // "Au" and "Gold" are fine, a phrase against a name is not
constexpr size_t kMinInside = 5;       // "land" is inside too many words; "torony" in "világítótorony" says it

std::string quoted(const std::string& s) { return "'" + s + "'"; }

bool isWordChar(char32_t c) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

std::string encode(const std::u32string& w) {
    std::string out;
    for (char32_t c : w) out += engine::utf8::encode(c);
    return out;
}

}  // namespace

std::string QuestionSource::fold(std::string_view text) {
    // Case-folded and decomposed, the accents of Latin, Greek and Cyrillic letters dropped (combining
    // marks U+0300 to U+036F), then composed again: "Périclès" and "PERICLES" compare equal. Thai vowels
    // and tone marks are marks too, but they are letters of the word, so they stay.
    utf8proc_uint8_t* out = nullptr;
    const auto n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                     &out, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD));
    if (n < 0) return engine::utf8::toLower(text);
    std::u32string kept;
    for (char32_t c : engine::utf8::decode(std::string_view(reinterpret_cast<char*>(out), size_t(n))))
        if (c < 0x300 || c > 0x36f) kept += c;
    std::free(out);
    const std::string bare = encode(kept);
    utf8proc_uint8_t* composed = nullptr;
    const auto m =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(bare.data()), static_cast<utf8proc_ssize_t>(bare.size()),
                     &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    std::string folded = m < 0 ? bare : std::string(reinterpret_cast<char*>(composed), size_t(m));
    std::free(composed);
    return folded;
}

std::vector<std::string> QuestionSource::words(std::string_view text) {
    const std::vector<char32_t> decoded = engine::utf8::decode(fold(text));
    const std::u32string cps(decoded.begin(), decoded.end());
    const std::vector<char> thai = engine::text::thaiBreaks(cps, 0, cps.size());
    std::vector<std::string> out;
    std::u32string word;
    auto flush = [&] {
        if (!word.empty()) out.push_back(encode(word));
        word.clear();
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        if (thai[i]) flush();
        if (isWordChar(cps[i]))
            word += cps[i];
        else
            flush();
    }
    flush();
    return out;
}

namespace {

// A word of the question inside the right answer, as in a compound ("Svédország" for "Melyik
// ország"), or a word of the right answer inside the question, where the wrong answer holds
// neither: the message, or empty.
std::string insideWord(const QuestionSource::Row& r) {
    const std::string question = QuestionSource::fold(r.question), right = QuestionSource::fold(r.right),
                      wrong = QuestionSource::fold(r.wrong);
    auto longEnough = [](const std::string& w) { return engine::utf8::length(w) >= kMinInside; };
    for (const std::string& w : QuestionSource::words(r.question))
        if (longEnough(w) && right.find(w) != std::string::npos && wrong.find(w) == std::string::npos)
            return "the right answer " + quoted(r.right) + " holds " + quoted(w) +
                   " of the question, the wrong answer " + quoted(r.wrong) + " does not";
    for (const std::string& w : QuestionSource::words(r.right))
        if (longEnough(w) && question.find(w) != std::string::npos && wrong.find(w) == std::string::npos)
            return "the question holds " + quoted(w) + " of the right answer " + quoted(r.right) +
                   " inside a word, the wrong answer " + quoted(r.wrong) + " does not";
    return {};
}

}  // namespace

void QuestionSource::checkDuplicates(const Language& lang, std::vector<Problem>& problems) {
    std::map<std::string, const Row*> seen;
    for (const Row& r : lang.rows) {
        auto [it, fresh] = seen.emplace(fold(r.question), &r);
        if (!fresh)
            problems.push_back({lang.file, r.line,
                                "id " + std::to_string(r.id) + ": the same question as id " +
                                    std::to_string(it->second->id) + " on line " + std::to_string(it->second->line)});
    }
}

void QuestionSource::checkWording(const Language& lang, std::vector<Problem>& warnings) {
    // The words of a text long enough to mean something, and their first letters as the key.
    auto keys = [](const std::string& text) {
        std::vector<std::pair<std::u32string, std::string>> out;  // (first letters, the folded word)
        for (const std::string& w : words(text)) {
            const std::vector<char32_t> cps = engine::utf8::decode(w);
            if (cps.size() < kMinWord) continue;
            out.emplace_back(std::u32string(cps.begin(), cps.begin() + long(std::min(cps.size(), kComparedPrefix))), w);
        }
        return out;
    };
    for (const Row& r : lang.rows) {
        auto warn = [&](const std::string& m) {
            warnings.push_back({lang.file, r.line, "warning: id " + std::to_string(r.id) + ": " + m});
        };
        std::vector<std::u32string> question;
        for (const std::string& w : words(r.question)) {
            const std::vector<char32_t> cps = engine::utf8::decode(w);
            question.emplace_back(cps.begin(), cps.end());
        }
        // The first word of the answer whose first letters begin a word of the question.
        auto shared = [&](const std::string& answer) {
            for (const auto& [key, word] : keys(answer))
                for (const std::u32string& q : question)
                    if (q.compare(0, key.size(), key) == 0) return word;
            return std::string();
        };
        const std::string fromRight = shared(r.right);
        if (!fromRight.empty() && shared(r.wrong).empty())
            warn("the question holds " + quoted(fromRight) + " of the right answer " + quoted(r.right) +
                 " and no word of the wrong answer " + quoted(r.wrong));
        else if (const std::string inside = insideWord(r); !inside.empty())
            warn(inside);

        const size_t a = engine::utf8::length(r.right), b = engine::utf8::length(r.wrong);
        const size_t longer = std::max(a, b), shorter = std::min(a, b);
        if (longer > 2 * shorter && longer - shorter >= kLongerBy)
            warn("one answer is much longer than the other: " + quoted(r.right) + " (right), " + quoted(r.wrong) +
                 " (wrong)");
    }
}
