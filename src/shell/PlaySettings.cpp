/*
 * Checks an option's value against its choices on the way in and on the way out of Prefs, so
 * callers get a listed value even when the store holds something else.
 */
#include "shell/PlaySettings.h"

#include <algorithm>

#include "common/Logs.h"
#include "common/Prefs.h"

namespace PlaySettings {

const Option questionTime{"assist_question_time", 5, {5, 10, 20, 0}};
const Option gameTime{"assist_game_time", 200, {200, 400, 0}};
const Option freshQuestions{"fresh_questions", 1, {1, 0}};
const Option textScale{"text_scale", 100, {100, 125, 150}};

namespace {
bool allowed(const Option& o, int32_t v) { return std::find(o.choices.begin(), o.choices.end(), v) != o.choices.end(); }
}  // namespace

int32_t get(const Option& o) {
    const int32_t v = Prefs::getInt(o.key, o.def);
    return allowed(o, v) ? v : o.def;
}

bool set(const Option& o, int32_t value) {
    if (!allowed(o, value)) {
        Logs::warn(std::string("PlaySettings: ") + o.key + " cannot be " + std::to_string(value));
        return false;
    }
    Prefs::setInt(o.key, value);
    return true;
}

// Judged by what get returns: a stored question time of 7 reads as 5 and leaves the game
// unassisted.
bool isAssisted() { return get(questionTime) != questionTime.def || get(gameTime) != gameTime.def; }

}  // namespace PlaySettings
