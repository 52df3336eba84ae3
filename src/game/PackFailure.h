#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"

// The full-screen message of a game whose questions cannot be installed (a full disk, a broken
// pack): what happened, why, and a button to try again.
class PackFailure : public engine::Component {
public:
    static inline const std::string templateName = "CanvasPackFailure";

    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textReason;
    engine::Ref<engine::Text> textRetry;

    // Shows the reason; retry runs when the player asks for another try, after the message goes.
    void show(const std::string& reason, std::function<void()> retry);
    void retry();

    // On top while shown: back leaves the game, as there is no question behind the message.
    void onEnable() override;
    void onDisable() override;

private:
    std::function<void()> retry_;
};
