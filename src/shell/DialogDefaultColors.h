#pragma once
#include "engine/render/Types.h"
#include "engine/scene/Component.h"

// The colour set that every dialog of a screen shares; it sits two levels above each dialog's root.
class DialogDefaultColors : public engine::Component {
public:
    engine::Color colorBackgroundTransparent{0.02f, 0.04f, 0.12f, 0.75f};  // the backdrop behind the panel
    engine::Color colorBackground{0.12f, 0.16f, 0.35f, 1};                 // the panel
    engine::Color colorTexts{1, 1, 1, 1};
    engine::Color colorButtons{1, 0.835f, 0.31f, 1};
    engine::Color colorButtonsText{0.12f, 0.16f, 0.35f, 1};
};
