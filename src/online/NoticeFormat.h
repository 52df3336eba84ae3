#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The notice service's wire format and the checks on what it sends, free of the engine so that a fuzz
// target or a tool can call them on a plain string.
namespace notice {

// Largest bodies read: a notice and an image. A larger body counts as a failed request.
constexpr size_t kMaxNoticeBytes = 1u << 20;
constexpr size_t kMaxImageBytes = 8u << 20;
// Largest side of a notice picture, in pixels.
constexpr uint32_t kMaxImageSide = 4096;

// The service's answer: the body minus its first two and last two characters, split at every `","`.
// Not a JSON parser: escapes stay as written; a body shorter than four characters gives no fields.
std::vector<std::string> JSonToArray(const std::string& text);

// RFC 3986 percent-encoding: letters, digits and "-._~" stay, every other byte becomes %XX.
std::string percentEncode(const std::string& value);

// The poll's address: endpoint, then package, platform, language, lastDialogId, version without its
// dots, and the language again, each value percent-encoded.
std::string pollUrl(const std::string& endpoint, const std::string& package, const std::string& platform,
                    const std::string& language, const std::string& lastDialogId, const std::string& version);

// True for an http or https address that the URL opener may be given.
bool isWebLink(const std::string& url);

struct ImageSize {
    uint32_t width = 0, height = 0;
};
// The size a PNG or JPEG header claims; nullopt when the data are neither or the header is cut short.
std::optional<ImageSize> headerSize(const uint8_t* data, size_t size);
// Why these bytes may not be decoded (too large, not PNG or JPEG, a side over kMaxImageSide), or "".
std::string refuseImage(const uint8_t* data, size_t size);

}  // namespace notice
