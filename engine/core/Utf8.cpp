/*
 * Walks UTF-8 text through utf8proc one code point at a time and builds everything but the
 * encoding functions on that single walk. forEach hands its visitor a byte offset, a step length
 * and a code point, and mapEach turns such a walk into a new string for the case functions. Bad
 * bytes arrive as -1 instead of stopping the walk, so each visitor decides whether to copy,
 * replace, count or reject them.
 */
#include "engine/core/Utf8.h"

#include <utf8proc.h>

namespace engine::utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Steps through s one code point at a time; an invalid byte is a step of one with cp == -1.
template <typename Visit>
void forEach(std::string_view s, Visit&& visit) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    size_t i = 0;
    while (i < s.size()) {
        utf8proc_int32_t cp = -1;
        // The remaining length bounds the read, since a string_view need not end in NUL: a
        // sequence cut off at the end is an error.
        const utf8proc_ssize_t n = utf8proc_iterate(p + i, static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
        const size_t step = n > 0 ? static_cast<size_t>(n) : 1;
        visit(i, step, n > 0 ? cp : -1);
        i += step;
    }
}

// Char.IsWhiteSpace: separators (Zs, Zl, Zp) plus the controls TAB..CR and NEL.
bool isSpace(utf8proc_int32_t cp) {
    // An invalid byte is not white space, so trim() keeps it.
    if (cp < 0) return false;
    if ((cp >= 0x09 && cp <= 0x0D) || cp == 0x85) return true;
    const utf8proc_category_t cat = utf8proc_category(cp);
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// utf8proc maps ß to ẞ on purpose; Unicode's simple mapping, which the game's texts were written
// against, leaves it alone.
utf8proc_int32_t upper(utf8proc_int32_t cp) { return cp == 0xDF ? cp : utf8proc_toupper(cp); }

// Expects a code point already checked, which takes at most 4 bytes; the char32_t overload below
// does the checking.
void append(std::string& out, utf8proc_int32_t cp) {
    utf8proc_uint8_t buf[4];
    const utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

template <typename Map>
std::string mapEach(std::string_view s, Map&& map) {
    std::string out;
    out.reserve(s.size());
    forEach(s, [&](size_t at, size_t n, utf8proc_int32_t cp) {
        if (cp < 0)
            out.append(s.substr(at, n));
        else
            append(out, map(at, cp));
    });
    return out;
}

}  // namespace

bool isValid(std::string_view s) {
    bool valid = true;
    forEach(s, [&](size_t, size_t, utf8proc_int32_t cp) { valid = valid && cp >= 0; });
    return valid;
}

std::string trim(std::string_view s) {
    // begin == s.size() means no visible character yet. "  a b " gives begin 2 and end 5, so inner
    // spaces stay; blank text leaves end at 0 and returns "".
    size_t begin = s.size(), end = 0;
    forEach(s, [&](size_t at, size_t n, utf8proc_int32_t cp) {
        if (isSpace(cp)) return;
        if (begin == s.size()) begin = at;
        end = at + n;
    });
    return begin < end ? std::string(s.substr(begin, end - begin)) : std::string();
}

std::string toUpper(std::string_view s) {
    return mapEach(s, [](size_t, utf8proc_int32_t cp) { return upper(cp); });
}

std::string toLower(std::string_view s) {
    return mapEach(s, [](size_t, utf8proc_int32_t cp) { return utf8proc_tolower(cp); });
}

std::string upperFirst(std::string_view s) {
    // The offset is 0 only for the first step, so after a leading invalid byte nothing is
    // upper-cased.
    return mapEach(s, [](size_t at, utf8proc_int32_t cp) { return at == 0 ? upper(cp) : cp; });
}

std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    forEach(s, [&](size_t, size_t, utf8proc_int32_t cp) {
        out.push_back(cp < 0 ? kReplacement : static_cast<char32_t>(cp));
    });
    return out;
}

void append(std::string& out, char32_t cp) {
    const auto value = static_cast<utf8proc_int32_t>(cp);
    // Surrogates and values past 0x10FFFF become U+FFFD. Both branches are utf8proc_int32_t to
    // pick the overload above; a char32_t would call this function again.
    append(out,
           cp <= 0x10FFFF && utf8proc_codepoint_valid(value) ? value : static_cast<utf8proc_int32_t>(kReplacement));
}

std::string encode(char32_t cp) {
    std::string out;
    append(out, cp);
    return out;
}

size_t length(std::string_view s) {
    size_t count = 0;
    forEach(s, [&](size_t, size_t, utf8proc_int32_t) { ++count; });
    return count;
}

}  // namespace engine::utf8
