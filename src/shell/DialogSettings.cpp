/*
 * Runs the settings dialog from a table of rows, each joining a stored option's getter and setter
 * to its choice buttons. awake builds the table and attaches the listeners; a press goes to
 * choose, which stores the value and calls showState. showState repaints each row from the stored
 * values rather than from the press, so the lit button tells what the store returns.
 */
#include "shell/DialogSettings.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "i18n/ReadAloudSwitch.h"
#include "i18n/TextScript.h"
#include "i18n/TextToSpeechZorvan.h"
#include "shell/ColorUtil.h"
#include "shell/ComponentSo.h"
#include "shell/DialogDefault.h"
#include "shell/DialogDefaultColors.h"
#include "shell/DialogShown.h"
#include "shell/PlaySettings.h"

namespace {

// Zero reads as off; 15 gives "15" and the translated unit.
std::string seconds(int32_t v) {
    return v == 0 ? Idioma::getText("off") : std::to_string(v) + " " + Idioma::getText("seconds_unit");
}
std::string onOff(int32_t v) { return Idioma::getText(v ? "on" : "off"); }
std::string percent(int32_t v) { return std::to_string(v) + "%"; }

// Both lambdas keep a reference to o, so the option must outlive the row; pass one that belongs to
// PlaySettings, not a temporary. The button list starts empty and is filled in awake.
DialogSettings::Row optionRow(const char* name, const PlaySettings::Option& o, std::string (*label)(int32_t)) {
    return {name, [&o] { return PlaySettings::get(o); }, [&o](int32_t v) { PlaySettings::set(o, v); }, label, o.choices,
            {}};
}

}  // namespace

void DialogSettings::applyTextScale(engine::SceneContext& c) {
    // The option is a percentage: 100 becomes a scale of 1.0, 130 becomes 1.3.
    c.setTextScale(float(PlaySettings::get(PlaySettings::textScale)) / 100.f);
}

void DialogSettings::awake() {
    rows_.clear();
    rows_.push_back(optionRow("RowQuestionTime", PlaySettings::questionTime, seconds));
    rows_.push_back(optionRow("RowGameTime", PlaySettings::gameTime, seconds));
    rows_.push_back(optionRow("RowFreshQuestions", PlaySettings::freshQuestions, onOff));
    rows_.push_back(optionRow("RowTextSize", PlaySettings::textScale, percent));
    rows_.push_back({"RowSound",
                     [] { return ComponentSo::isSound() ? 1 : 0; },
                     [this](int32_t v) {
                         ComponentSo::saveSound(v != 0);
                         // Sound switches active in the scene draw the same stored state, so they
                         // are told to redraw after the save.
                         for (auto* s : context().scene()->activeComponents<ComponentSo>()) s->putSoundImage();
                     },
                     onOff,
                     {1, 0},
                     {}});
    rows_.push_back({"RowReadAloud",
                     [] { return TextToSpeechZorvan::isSound() ? 1 : 0; },
                     [this](int32_t v) {
                         // toggleSound takes no target value, so it is called only when the state
                         // differs; otherwise a press on the choice already lit would reverse it.
                         // With no instance, the value is only stored.
                         if (TextToSpeechZorvan::isSound() != (v != 0)) {
                             if (auto* tts = TextToSpeechZorvan::instance())
                                 tts->toggleSound();
                             else
                                 TextToSpeechZorvan::saveSound(v != 0);
                         }
                         for (auto* s : context().scene()->activeComponents<ReadAloudSwitch>()) s->showState();
                     },
                     onOff,
                     {1, 0},
                     {}});

    engine::Ref<DialogSettings> self(this);
    for (Row& row : rows_) {
        engine::GameObject* g = gameObject().find("ImageBackground/" + row.name);
        for (int32_t v : row.choices) {
            engine::GameObject* c = g ? g->find("Choice" + std::to_string(v)) : nullptr;
            engine::Button* b = c ? c->getComponent<engine::Button>() : nullptr;
            // An entry is added even when the button is missing, because showState pairs
            // buttons[i] with choices[i]. Skipping it would shift the later buttons onto the wrong
            // values.
            row.buttons.emplace_back(b);
            if (!b) continue;  // a choice the layout leaves out
            // The row's name and the value are copied into the listener, and choose finds the row
            // again by name, so no reference into rows_ is held.
            b->onClick.addListener([self, name = row.name, v] {
                if (self) self->choose(name, v);
            });
        }
    }
    if (auto* close = gameObject().find("ImageBackground/ButtonClose"))
        if (auto* b = close->getComponent<engine::Button>()) {
            TextScript::setTagOn(*close, "close");
            b->onClick.addListener([self] {
                if (self) self->close();
            });
        }
}

// Settings can change while the dialog is hidden, so the rows are repainted at each enabling.
void DialogSettings::onEnable() { showState(); }

void DialogSettings::showState() {
    // The colours come from the DialogDefault on the same object, once its awake has found them.
    // Without them, the fallbacks equal the defaults of DialogDefaultColors.
    const DialogDefault* frame = gameObject().getComponent<DialogDefault>();
    const DialogDefaultColors* colours = frame ? frame->dialogsColors.get() : nullptr;
    const engine::Color chosen = colours ? colours->colorButtons : engine::Color{1, 0.835f, 0.31f, 1};
    const engine::Color chosenText = colours ? colours->colorButtonsText : engine::Color{0.12f, 0.16f, 0.35f, 1};
    for (Row& row : rows_) {
        const int32_t now = row.get();
        for (size_t i = 0; i < row.choices.size(); ++i) {
            engine::Button* b = row.buttons[i].get();
            if (!b) continue;
            // A stored value that is not among the choices leaves the whole row unlit.
            const bool on = row.choices[i] == now;
            ColorUtil::setColorToButton(on ? chosen : colorOther, b);
            if (auto* t = TextScript::findText(b->gameObject())) {
                t->setText(row.label(row.choices[i]));
                t->color = on ? chosenText : colorOtherText;
            }
        }
    }
}

void DialogSettings::choose(const std::string& name, int32_t value) {
    for (Row& row : rows_)
        if (row.name == name) row.set(value);
    // The other options need only their setter; the text scale must also be handed to the context
    // to change what is drawn.
    if (name == "RowTextSize") applyTextScale(context());
    showState();
}

void DialogSettings::showDialog() {
    gameObject().setActive(true);
    // The carrier is reported after Body is active, so that the picture includes the dialog;
    // without a parent, nothing is reported.
    if (engine::GameObject* carrier = gameObject().parent()) DialogShown::notify(*carrier);
}

void DialogSettings::close() { gameObject().setActive(false); }

LUMETTO_COMPONENT(DialogSettings) {
    f.field("colorOther", &DialogSettings::colorOther)
        .field("colorOtherText", &DialogSettings::colorOtherText)
        .method("showDialog", &DialogSettings::showDialog)
        .method("close", &DialogSettings::close);
}
