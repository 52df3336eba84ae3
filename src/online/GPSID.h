#pragma once
#include <string>

// The game-services identifiers of this game: one leaderboard and five achievements. The values are
// configuration values (assets/config/config.json, same keys); the defaults here are the same.
class GPSID {
public:
    static std::string leaderboard_lumetto_tiempo();
    static std::string achievement_responde_correctamente_5_preguntas();
    static std::string achievement_responde_correctamente_10_preguntas();
    static std::string achievement_responde_correctamente_15_preguntas();
    static std::string achievement_responde_correctamente_20_preguntas();
    static std::string achievement_lumetto();
};
