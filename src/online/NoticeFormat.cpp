/*
 * Takes apart the notice service's answers, builds the address it is polled at, and judges links
 * and images before they are opened or decoded. The functions keep no state and work only on what
 * they are given. For an image the path runs from refuseImage through headerSize to the PNG fields
 * or the JPEG segment walk, which read header bytes and decode no pixels.
 */
#include "online/NoticeFormat.h"

#include <algorithm>
#include <cctype>

namespace notice {

std::vector<std::string> JSonToArray(const std::string& text) {
    std::vector<std::string> out;
    // Below four characters the two cuts would overlap, and the unsigned size - 4 would wrap
    // around.
    if (text.size() < 4) return out;
    // For ["a","b"], nine characters long, this leaves the five characters a","b, and the loop
    // splits them into a and b.
    const std::string inner = text.substr(2, text.size() - 4);
    static const std::string sep = "\",\"";
    size_t from = 0;
    for (size_t at; (at = inner.find(sep, from)) != std::string::npos; from = at + sep.size())
        out.push_back(inner.substr(from, at - from));
    // The last field has no separator after it. This also runs when none was found, so [""] gives
    // one empty field, not an empty list.
    out.push_back(inner.substr(from));
    return out;
}

std::string percentEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Unsigned, because std::isalnum is undefined for negative values and the shift below has to
    // give an index from 0 to 15. A blank, 0x20, becomes %20.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string pollUrl(const std::string& endpoint, const std::string& package, const std::string& platform,
                    const std::string& language, const std::string& lastDialogId, const std::string& version) {
    std::string v = version;
    // "1.2.3" is sent as "123".
    v.erase(std::remove(v.begin(), v.end(), '.'), v.end());
    const std::string lang = percentEncode(language);
    return endpoint + "?package=" + percentEncode(package) + "&platform=" + percentEncode(platform) +
           "&language=" + lang + "&lastDialogId=" + percentEncode(lastDialogId) + "&version=" + percentEncode(v) +
           "&lang=" + lang;
}

bool isWebLink(const std::string& url) {
    std::string head;
    for (char c : url.substr(0, 8)) head += char(std::tolower(static_cast<unsigned char>(c)));
    const size_t rest = head.rfind("http://", 0) == 0 ? 7 : head.rfind("https://", 0) == 0 ? 8 : 0;
    if (rest == 0 || url.size() == rest) return false;
    // A link is one token: no blanks or control characters that an opener could read as more.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
        // characters.
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

namespace {

// Each byte is widened before its shift; as an int, a first byte of 0x80 or more would overflow.
// The caller guarantees the bytes.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

bool isPng(const uint8_t* d, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::equal(sig, sig + 8, d);
}

// Walks from segment to segment until a frame header turns up. The caller has already matched the
// first bytes.
std::optional<ImageSize> jpegSize(const uint8_t* d, size_t n) {
    size_t i = 2;  // after SOI
    // Four bytes cover the marker and the length read below.
    while (i + 4 <= n) {
        if (d[i] != 0xff) return std::nullopt;
        const uint8_t m = d[i + 1];
        if (m == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7)) {  // markers without a length
            i += 2;
            continue;
        }
        if (m == 0xd9 || m == 0xda) return std::nullopt;  // end of image or scan data before any frame header
        const size_t len = be16(d + i + 2);
        // The length counts its own two bytes, so less than 2 cannot be valid.
        if (len < 2) return std::nullopt;
        // The three values left out lie in the same range but do not start a frame.
        const bool frame = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
        if (frame) {
            // The height sits at offset 5 and the width at 7, two bytes each, so nine bytes must
            // be there.
            if (i + 9 > n || len < 7) return std::nullopt;
            return ImageSize{be16(d + i + 7), be16(d + i + 5)};
        }
        // The marker's two bytes are not part of the length: a segment of length 16 at 2 puts the
        // next marker at 20.
        i += 2 + len;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> headerSize(const uint8_t* d, size_t n) {
    if (isPng(d, n)) {
        // The first chunk must be IHDR: width and height as 32-bit big-endian numbers.
        if (n < 24 || !std::equal(d + 12, d + 16, reinterpret_cast<const uint8_t*>("IHDR"))) return std::nullopt;
        return ImageSize{be32(d + 16), be32(d + 20)};
    }
    if (n >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return jpegSize(d, n);
    return std::nullopt;
}

// The cheap size test comes first, then the header. A side of 4096 passes, 4097 or 0 does not.
std::string refuseImage(const uint8_t* d, size_t n) {
    if (n > kMaxImageBytes)
        return "image data of " + std::to_string(n) + " bytes, over the limit of " + std::to_string(kMaxImageBytes);
    const auto size = headerSize(d, n);
    if (!size) return "not a PNG or JPEG image";
    if (size->width == 0 || size->height == 0 || size->width > kMaxImageSide || size->height > kMaxImageSide)
        return "the image claims " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels, over the limit of " + std::to_string(kMaxImageSide) + " per side";
    return "";
}

}  // namespace notice
