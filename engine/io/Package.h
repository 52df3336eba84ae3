#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Result.h"

namespace engine {

class ZipReader;

// The app package: resources read by name ("assets/scenes/MainScene.json", "fonts/NotoSans-Regular.ttf").
// Either the zip file the build makes or, for development, a folder laid out the same way.
class Package {
public:
    static Result<Package> open(const std::string& path);
    Package(Package&&) noexcept;
    Package& operator=(Package&&) noexcept;
    ~Package();

    const std::string& path() const { return path_; }
    std::optional<std::vector<uint8_t>> read(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;
    bool has(const std::string& name) const;

private:
    Package() = default;
    std::string path_;
    bool isFolder_ = false;
    std::unique_ptr<ZipReader> zip_;
};

}  // namespace engine
