/*
 * Serves named resources from a folder or a zip archive behind one interface. open() picks the
 * kind, and from then on a null zip_ means folder. Lookups check the name first, whichever kind is
 * behind them.
 */
#include "engine/io/Package.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/io/Zip.h"

namespace fs = std::filesystem;

namespace engine {

// Defined here because destroying the ZipReader member needs its full type, which the header only
// declares.
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

Result<Package> Package::open(const std::string& path) {
    Package p;
    p.path_ = path;
    std::error_code ec;
    // With the error code, a missing path does not throw; it falls through to the zip attempt,
    // whose failure is reported.
    if (fs::is_directory(path, ec)) {
        p.isFolder_ = true;
        return p;
    }
    auto z = ZipReader::open(path);
    if (!z) return Failure{z.error()};
    p.zip_ = std::make_unique<ZipReader>(std::move(*z));
    return p;
}

static bool safeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    // Compares whole path components, so "a/../b" is rejected while "a..b" passes.
    for (auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

std::optional<std::vector<uint8_t>> Package::read(const std::string& name) const {
    if (!safeName(name)) return std::nullopt;
    if (zip_) return zip_->read(name);
    std::ifstream in(fs::path(path_) / name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> Package::readText(const std::string& name) const {
    auto b = read(name);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

bool Package::has(const std::string& name) const {
    if (!safeName(name)) return false;
    if (zip_) return zip_->has(name);
    std::error_code ec;
    return fs::is_regular_file(fs::path(path_) / name, ec);
}

}  // namespace engine
