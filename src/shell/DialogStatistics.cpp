/*
 * Fills the statistics dialog: overall games, time and longest streak, then a table with a row per
 * topic and a last one for all topics together. show activates the dialog, has refresh read the
 * figures anew from the game's stores, and only then has the picture taken. Nothing is kept
 * between showings, so the figures are as recent as the last refresh.
 */
#include "shell/DialogStatistics.h"

#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "game/DailyLadder.h"
#include "game/GamePref.h"
#include "game/GameStats.h"
#include "i18n/Idioma.h"
#include "i18n/TextScript.h"
#include "shell/PlaySettings.h"

namespace {

// A row without the named child, or a child without a text, is passed over.
void setText(engine::GameObject& row, const char* name, const std::string& text) {
    if (auto* g = row.find(name))
        if (auto* t = g->getComponent<engine::Text>()) t->setText(text);
}

// A negative percentage stands for no value and shows as a dash, which keeps it apart from a real
// 0%.
std::string percent(int p) { return p < 0 ? "-" : std::to_string(p) + "%"; }

}  // namespace

std::string DialogStatistics::timeText(int32_t seconds) {
    // Works in whole minutes and drops the rest: 3725 seconds are 62 minutes, shown as 1 hour and
    // "02". A negative time counts as zero.
    const int32_t minutes = seconds < 0 ? 0 : seconds / 60;
    char mm[8];
    std::snprintf(mm, sizeof mm, "%02d", int(minutes % 60));
    std::string text = Idioma::getText("stats_time_value");
    // The translated text holds the places for hours and minutes, so a language can order them
    // freely; a place it lacks is left out.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(minutes / 60));
    if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, mm);
    return text;
}

void DialogStatistics::awake() {
    if (auto* b = buttonClose.get()) {
        TextScript::setTagOn(b->gameObject(), "close");
        engine::Ref<DialogStatistics> self(this);
        b->onClick.addListener([self] {
            if (self) self->close();
        });
    }
}

void DialogStatistics::show() {
    gameObject().setActive(true);
    refresh();
    const engine::GameObject* carrier = gameObject().parent();
    context().captureShown(carrier ? *carrier : gameObject());
}

void DialogStatistics::close() { gameObject().setActive(false); }

bool DialogStatistics::isOpen() const { return gameObject().activeInHierarchy(); }

void DialogStatistics::refresh() {
    if (textGames) textGames->setText(std::to_string(GameStats::games()));
    if (textTime) textTime->setText(timeText(GameStats::seconds()));
    if (textStreak) textStreak->setText(std::to_string(DailyLadder::longestStreak()));
    engine::GameObject* r = rows.get();
    if (!r) return;
    const auto seen = GameStats::seenByTopic();
    GameStats::Seen all;
    // The sum must be complete before the rows are filled, since the seventh row shows it.
    for (auto& [t, s] : seen) all.seen += s.seen, all.total += s.total;
    // The bests of the games the settings now play: assisted ones when a clock is longer or off.
    const bool assisted = PlaySettings::isAssisted();
    // The layout's child order decides the topic: child 0 is topic 1. Children past the seventh
    // are left alone, and a shorter table fills only the rows it has.
    for (size_t i = 0; i < r->children().size() && i < 7; ++i) {
        engine::GameObject& row = *r->children()[i];
        const int topic = int(i) + 1;  // 7: all topics
        // at throws on a missing key, so seenByTopic must have an entry for each topic from 1 to 6
        // that has a row.
        const GameStats::Seen s = topic <= 6 ? seen.at(topic) : all;
        setText(row, "Right", percent(topic <= 6 ? GameStats::percentRight(topic) : GameStats::percentRightAll()));
        const int32_t level = GamePref::getBestLevel(topic, assisted);
        setText(row, "Level", level <= 0 ? "-" : std::to_string(level));  // never "level 0"
        setText(row, "Points", std::to_string(GamePref::getBestScore(topic, assisted)));
        setText(row, "Seen", std::to_string(s.seen) + "/" + std::to_string(s.total));
    }
}

LUMETTO_COMPONENT(DialogStatistics) {
    f.field("textGames", &DialogStatistics::textGames)
        .field("textTime", &DialogStatistics::textTime)
        .field("textStreak", &DialogStatistics::textStreak)
        .field("rows", &DialogStatistics::rows)
        .field("buttonClose", &DialogStatistics::buttonClose)
        .method("show", &DialogStatistics::show)
        .method("close", &DialogStatistics::close);
}
