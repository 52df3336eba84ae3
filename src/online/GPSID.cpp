/*
 * Generates the accessors for the identifiers with one macro, whose second argument is the
 * fallback passed to Config. Renaming an accessor also changes the key it reads.
 */
#include "online/GPSID.h"

#include "common/Config.h"

// Each key is the constant's own name.
#define GPSID_VALUE(name, fallback) \
    std::string GPSID::name() { return Config::getString(#name, fallback); }

GPSID_VALUE(leaderboard_lumetto_tiempo, "CgkIM0XvqZjxTEAIQA")
GPSID_VALUE(achievement_responde_correctamente_5_preguntas, "CgkIW3xvboSRtEAIQB")
GPSID_VALUE(achievement_responde_correctamente_10_preguntas, "CgkI5Mh3dAwVtEAIQC")
GPSID_VALUE(achievement_responde_correctamente_15_preguntas, "CgkIRMflhbmuaEAIQD")
GPSID_VALUE(achievement_responde_correctamente_20_preguntas, "CgkIptt0Azn0DEAIQE")
GPSID_VALUE(achievement_lumetto, "CgkINRUQxA71pEAIQF")
