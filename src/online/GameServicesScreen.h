#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphics.h"

// The leaderboard and achievement overlays of the local game services: fills one row per entry from a
// hidden row prototype (children "Icon", "Rank", "Name", "Value") and closes itself.
class GameServicesScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> rowPrototype;
    float rowSpacing = 190;
    std::string achievedSprite;
    std::string lockedSprite;
    engine::Color achievedColor{1, 1, 1, 1};
    engine::Color achievedValueColor{1, 0.835f, 0.31f, 1};
    engine::Color lockedColor{0.62f, 0.66f, 0.8f, 1};
    engine::Color achievedRowColor{0.2f, 0.28f, 0.55f, 1};
    engine::Color lockedRowColor{0.14f, 0.19f, 0.4f, 1};

    struct Row {
        std::string rank;
        std::string name;
        std::string value;
        bool achieved = false;
    };
    void setRows(const std::vector<Row>& rows);
    // The shown rows, in order (tests and autoplay read them).
    const std::vector<engine::Ref<engine::GameObject>>& rows() const { return rows_; }

    // Removes the overlay (bound to its close button).
    void close();

    // Open while shown: the back key closes the topmost layer.
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<engine::Ref<engine::GameObject>> rows_;
};
