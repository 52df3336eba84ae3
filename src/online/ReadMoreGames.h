#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

// Reads the maker's list of other games once each time its screen starts and writes its lines to the
// debug log; the addresses serve a screen that would show the list.
class ReadMoreGames : public engine::Component {
public:
    static inline const std::string kPath = "/APPS/RADOZUROZ/moregames";
    static inline const std::string FILE = "games.txt";
    // The list is small text; a larger body is a failed request.
    static constexpr size_t kMaxListBytes = 1u << 20;

    // Configuration "moreGamesServer" followed by the folder's path, without a trailing "/"; empty
    // when no server is configured.
    static std::string URL();
    static std::string getURL() { return URL() + "/" + FILE; }
    static std::string getURLImatge(const std::string& nomImage) { return URL() + "/img/" + nomImage; }
    // The list's pieces: the text split at every line feed, empty pieces kept.
    static std::vector<std::string> lines(const std::string& text);

    void start() override { readServerCopyLocal(); }
    void readServerCopyLocal();

private:
    engine::Task read();
};
