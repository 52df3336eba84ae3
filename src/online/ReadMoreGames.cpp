/*
 * Downloads a small text list from a configured server when the component starts and writes its
 * lines to the log; with no server configured nothing is requested.
 */
#include "online/ReadMoreGames.h"

#include "common/Config.h"
#include "common/Logs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "game/StringUtil.h"
#include "online/OnlineRequest.h"

std::string ReadMoreGames::URL() {
    std::string server = Config::getString("moreGamesServer", "");
    if (server.empty()) return "";
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + kPath;
}

std::vector<std::string> ReadMoreGames::lines(const std::string& text) { return StringUtil::split(text, '\n'); }

void ReadMoreGames::readServerCopyLocal() { startCoroutine(read()); }

engine::Task ReadMoreGames::read() {
    // Tested on URL(), because getURL() is not empty even without a server: it would still give
    // "/games.txt".
    if (URL().empty()) co_return;
    engine::HttpResponse r = co_await online::get(context().http(), getURL(), kMaxListBytes);
    // Whatever came back is logged, a failed request's body included.
    for (const std::string& line : lines(r.text())) Logs::info(line);
}

LUMETTO_COMPONENT(ReadMoreGames) {}
