#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Result.h"

namespace engine {

// Extracts every entry into destDir (created); the full paths of the files written. An entry whose name is empty,
// absolute/rooted, contains a backslash, a colon or a ".." component, or would resolve outside destDir, fails the whole
// extraction before anything is written; so does an entry that is neither a directory nor a regular file.
Result<std::vector<std::string>> extractAll(const std::string& zipPath, const std::string& destDir);

// Read-only access to one archive.
class ZipReader {
public:
    static Result<ZipReader> open(const std::string& path);
    static Result<ZipReader> openMemory(std::vector<uint8_t> bytes);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    bool has(const std::string& name) const;
    // Empty when the entry is missing or fails to decompress (bad data, wrong checksum).
    std::optional<std::vector<uint8_t>> read(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    struct Impl;
    explicit ZipReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Writes a new zip (replacing path) with the given entries, deflated.
Status writeZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries);

}  // namespace engine
