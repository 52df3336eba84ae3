#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

// The game screen's speaker: reads the question and both answers aloud as one utterance (a second
// one would cut the first short). Its button is shown only while read-aloud is switched on.
class ButtonSpeak : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> textQuestion;
    engine::Ref<engine::Text> textAnswer1;
    engine::Ref<engine::Text> textAnswer2;

    // The question and answers as read: each part closed by a stop unless it already ends in one.
    std::string utterance() const;
    void readQuestion();
    void start() override;
};
