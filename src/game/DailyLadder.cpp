/*
 * Gives each day its own ladder of questions, one per level, and keeps the player's results and
 * streak in the preferences. The day number seeds the draw, so the same day over the same question
 * data yields the same ladder. Playing checks the last day played, draws, records the day as used,
 * and only then opens the game scene and hands it the questions. Results are later filed under
 * that recorded day, and the tile reads the same preferences to show the streak and the played
 * mark.
 */
#include "game/DailyLadder.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "coins/DailyCoinsManager.h"
#include "common/Logs.h"
#include "common/Prefs.h"
#include "device/Util.h"
#include "engine/scene/Registry.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "i18n/Idioma.h"
#include "shell/SceneManagerZorvan.h"

namespace {

std::time_t now() { return DailyCoinsManager::clock ? DailyCoinsManager::clock() : std::time(nullptr); }

// The value must not contain the mark: each search restarts at the beginning and would find it
// again without end. The callers here pass numbers.
std::string replaced(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    return text;
}

}  // namespace

int64_t DailyLadder::today() { return DailyCoinsManager::midnightTicks(now()); }

// An unreadable value counts as 0, which the streak and the saving of results both treat as no day
// played.
int64_t DailyLadder::lastDay() {
    const std::string stored = Prefs::getString(kLastDayKey, "0");
    if (auto v = DailyCoinsManager::parseTicks(stored)) return *v;
    Logs::error("daily_last_day: '" + stored + "' is not a day; taken as never played");
    return 0;
}

bool DailyLadder::playedToday() { return lastDay() == today(); }

int32_t DailyLadder::streak() {
    const int64_t last = lastDay(), day = today();
    // A streak survives until the end of the day after the last game: played on Monday it still
    // shows on Tuesday, and on Wednesday it reads 0.
    if (last <= 0 || (last != day && last != day - kTicksPerDay)) return 0;
    return std::max(0, Prefs::getInt(kStreakKey, 0));
}

int32_t DailyLadder::longestStreak() { return std::max({0, Prefs::getInt(kLongestKey, 0), streak()}); }

int32_t DailyLadder::resultLevel(int64_t day) {
    return std::clamp(Prefs::getInt(kLevelKey + std::to_string(day), 0), 0, kLevels);
}
int32_t DailyLadder::resultPoints(int64_t day) { return Prefs::getInt(kPointsKey + std::to_string(day), 0); }

void DailyLadder::saveResult(int32_t level, int32_t points) {
    // The day recorded at the start, not today's, so a game that runs past midnight still counts
    // for the day it began.
    const int64_t day = lastDay();
    if (day <= 0) return;
    Prefs::transaction([&] {
        // Level and points keep their own maximum: 5 with 300 points followed by 4 with 350 leaves
        // 5 and 350.
        if (level > resultLevel(day)) Prefs::setInt(kLevelKey + std::to_string(day), level);
        if (points > resultPoints(day)) Prefs::setInt(kPointsKey + std::to_string(day), points);
    });
}

std::vector<int64_t> DailyLadder::draw(int64_t day, std::vector<int>* temas) {
    std::vector<int64_t> chosen;
    if (temas) temas->clear();
    try {
        auto connection = DataBaseAccess::getConnection();
        std::vector<std::string> answers;
        for (int level = 1; level <= kLevels; ++level) {
            // mt19937's output is the same on every platform; the distributions are not, so the
            // picks are plain remainders.
            std::seed_seq seed{uint32_t(uint64_t(day)), uint32_t(uint64_t(day) >> 32), uint32_t(level)};
            // Every level gets a generator of its own, so the number of retries on one level does
            // not shift the random numbers of the next.
            std::mt19937 gen(seed);
            for (int attempt = 0;; ++attempt) {
                const int tema = int(gen() % 6) + 1;
                std::string query = DataBaseAccess::getQuery(level, tema);
                // The random order has to go, as it would make the pick differ between runs; the
                // next line then swaps the selected columns for the rowid alone.
                query = query.substr(0, query.find(" ORDER BY RANDOM()"));
                std::vector<int64_t> ids = connection->ids("select rowid" + query.substr(query.find(" from ")));
                // Without an ordering clause the database promises no row order, and the remainder
                // below picks by position.
                std::sort(ids.begin(), ids.end());
                if (ids.empty()) {
                    // Another topic may have questions for this level. The counter is shared with
                    // the other retries, so from attempt 60 on the first empty topic gives up the
                    // whole ladder.
                    if (attempt < 60) continue;
                    throw std::runtime_error("no question for level " + std::to_string(level));
                }
                const int64_t id = ids[gen() % ids.size()];
                auto row = connection->row(id);
                if (!row) continue;
                // Two different rows with the same answer count as a repeat too.
                const bool repeat = std::find(chosen.begin(), chosen.end(), id) != chosen.end() ||
                                    std::find(answers.begin(), answers.end(), row->solucio) != answers.end();
                // Attempts 0 to 199 reject a repeat; from 200 on it is accepted, so a small pool
                // cannot block the draw.
                if (repeat && attempt < 200) continue;
                chosen.push_back(id);
                answers.push_back(row->solucio);
                if (temas) temas->push_back(tema);
                break;
            }
        }
    } catch (const std::exception& e) {
        Logs::error(std::string("daily ladder: ") + e.what());
        // A ladder is complete or empty: levels already drawn are dropped, and the topics with
        // them, so both lists stay in step.
        chosen.clear();
        if (temas) temas->clear();
    }
    return chosen;
}

void DailyLadder::play(engine::Component* owner) {
    const int64_t day = today();
    if (lastDay() == day) {
        // Never "level 0": a day that cleared nothing says so.
        std::string text = Idioma::getText(resultLevel(day) > 0 ? "daily_played" : "daily_played_none");
        text = replaced(text, "{0}", std::to_string(resultLevel(day)));
        text = replaced(text, "{1}", std::to_string(resultPoints(day)));
        Util::showToast(owner, text, 3.5f);
        return;
    }
    std::vector<int> rowTemas;
    std::vector<int64_t> ids = draw(day, &rowTemas);
    // Must be read before the transaction overwrites the last day. A stored 4 becomes 5 if that
    // day was yesterday; after a gap the run restarts at 1.
    const int32_t run = lastDay() == day - kTicksPerDay ? std::max(0, Prefs::getInt(kStreakKey, 0)) + 1 : 1;
    // The day counts as played from its start: leaving the game does not buy a second try.
    Prefs::transaction([&] {
        Prefs::setInt(kStreakKey, run);
        Prefs::setInt(kLongestKey, std::max(run, Prefs::getInt(kLongestKey, 0)));
        Prefs::setString(kLastDayKey, std::to_string(day));
        // Zeros are the base from which saveResult raises the day's level and points.
        Prefs::setInt(kLevelKey + std::to_string(day), 0);
        Prefs::setInt(kPointsKey + std::to_string(day), 0);
    });
    SceneManagerZorvan::goToScene(GamePref::TEMA_ALL);
    active = true;
    DataBaseAccess::fixedIds = std::move(ids);
    temas = std::move(rowTemas);
}

void DailyTile::onEnable() { refresh(); }

void DailyTile::update() {
    // The streak text is built once per refresh, so a language change while the tile is visible
    // has to be noticed here.
    if (Idioma::getIdioma() != shownLanguage_) refresh();
}

void DailyTile::refresh() {
    shownLanguage_ = Idioma::getIdioma();
    if (textStreak) {
        std::string text = replaced(Idioma::getText("daily_streak"), "{n}", std::to_string(DailyLadder::streak()));
        textStreak->setText(text);
    }
    if (markPlayed) markPlayed->setActive(DailyLadder::playedToday());
}

void DailyTile::onClick() { DailyLadder::play(this); }

LUMETTO_COMPONENT(DailyTile) {
    f.field("textStreak", &DailyTile::textStreak)
        .field("markPlayed", &DailyTile::markPlayed)
        .method("onClick", &DailyTile::onClick);
}
