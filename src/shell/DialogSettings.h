#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneContext.h"
#include "engine/ui/Button.h"

// The settings dialog: one row per option, each a label and a button per choice, the chosen one in the
// dialog's button colour. It sits on "Body" under the always-active "DialogSettings"; Close hides Body.
// Rows: RowQuestionTime, RowGameTime, RowFreshQuestions, RowTextSize, RowSound, RowReadAloud; a choice
// button is named "Choice" + its value ("Choice0" is off).
class DialogSettings : public engine::Component {
public:
    engine::Color colorOther{0.17f, 0.23f, 0.46f, 1};  // the choices not taken
    engine::Color colorOtherText{1, 1, 1, 1};

    struct Row {
        std::string name;
        std::function<int32_t()> get;
        std::function<void(int32_t)> set;
        std::function<std::string(int32_t)> label;
        std::vector<int32_t> choices;
        std::vector<engine::Ref<engine::Button>> buttons;
    };

    // Opens the dialog (the menu's entry).
    void showDialog();
    void close();
    // Paints the chosen buttons and writes the choices' labels.
    void showState();
    // What a press on a choice does.
    void choose(const std::string& row, int32_t value);

    void awake() override;
    void onEnable() override;

    // The text size of the settings store, applied to every text drawn (also at start-up).
    static void applyTextScale(engine::SceneContext& c);

private:
    std::vector<Row> rows_;
};
