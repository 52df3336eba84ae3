// The draw's difficulty band for each level and the database's number for each topic: plain
// functions, which the question-pack tool builds too to check that every level has enough questions.
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"

std::string DataBaseAccess::getDificultatWhere(int id) {
    if (id <= 1) return "dificultat BETWEEN 1 AND 1";
    if (id <= 3) return "dificultat BETWEEN 1 AND 2";
    if (id == 4) return "dificultat BETWEEN 2 AND 2";
    if (id <= 6) return "dificultat BETWEEN 2 AND 3";
    if (id == 7) return "dificultat BETWEEN 3 AND 3";
    if (id <= 9) return "dificultat BETWEEN 3 AND 4";
    if (id == 10) return "dificultat BETWEEN 3 AND 5";
    return "dificultat BETWEEN 1 AND 5";
}

int DataBaseAccess::getTemaBDD(int tema) {
    switch (tema) {
        case GamePref::TEMA_3_HISTORIA:
            return 4;
        case GamePref::TEMA_4_ENTRETENIMIENTO:
            return 3;
        case GamePref::TEMA_5_GEOGRAFIA:
            return 6;
        case GamePref::TEMA_6_ESPORTS:
            return 5;
        default:
            return tema;
    }
}
