// The notice service's answer as the dialog reads it, and the checks on a notice picture.
#include <cstdint>
#include <string>

#include "online/NoticeFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    for (const std::string& field : notice::JSonToArray(body)) (void)notice::isWebLink(field);
    (void)notice::headerSize(data, size);
    (void)notice::refuseImage(data, size);
    return 0;
}
