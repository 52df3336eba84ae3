#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

// The player's statistics: games played, time played, the longest daily streak, and per topic (six
// rows, then all topics) the right answers in percent, the best level and points and the questions
// seen out of the pack. The component sits on the dialog's root ("Body").
class DialogStatistics : public engine::Component {
public:
    engine::Ref<engine::Text> textGames;
    engine::Ref<engine::Text> textTime;
    engine::Ref<engine::Text> textStreak;
    // One child per topic 1 to 6, then all topics, each with the texts "Right", "Level", "Points", "Seen".
    engine::Ref<engine::GameObject> rows;
    engine::Ref<engine::Button> buttonClose;

    // "1 h 05 min" in the current language.
    static std::string timeText(int32_t seconds);

    void show();
    void close();
    bool isOpen() const;

    void awake() override;

private:
    void refresh();
};
