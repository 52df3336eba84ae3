/*
 * Lets the player pick the interface language from a grid of flag buttons. onEnable collects the
 * flags and binds their clicks, showDialog reveals the dialog, and a click goes through
 * setButtonAction, which stores the language and then refreshes colours, speech and the current
 * flag. buttons, idiomes and banderas are matched by index alone, so their orders must agree.
 */
#include "i18n/DialogChangeLanguage.h"

#include <algorithm>

#include "common/Logs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "i18n/Idioma.h"
#include "i18n/TextToSpeechZorvan.h"
#include "shell/ColorUtil.h"
#include "shell/DialogShown.h"

std::vector<DialogChangeLanguage::idioma> DialogChangeLanguage::languages() {
    // "Pусский" starts with a Latin P; "Portugues" has no accent.
    return {{"es", "Español"},   {"en", "English"},    {"fr", "Français"}, {"it", "Italiano"}, {"de", "Deutsch"},
            {"pt", "Portugues"}, {"ru", "Pусский"},    {"hu", "Magyar"},   {"ca", "Català"},   {"ro", "Românesc"},
            {"pl", "Polski"},    {"nl", "Nederlands"}, {"th", "ไทย"},      {"no", "Norsk"}};
}

engine::GameObject* DialogChangeLanguage::dialog() const {
    engine::GameObject* grid = gridLayout.get();
    engine::GameObject* parent = grid ? grid->parent() : nullptr;
    return parent ? parent->parent() : nullptr;
}

void DialogChangeLanguage::onEnable() {
    // Collected afresh each time the component is enabled; without the clear, old entries would
    // stay in front and shift every index.
    buttons.clear();
    if (engine::GameObject* grid = gridLayout.get()) {
        std::vector<engine::Button*> found;
        grid->getComponentsInChildren(found);  // flags on hidden objects are left out
        for (auto* b : found)
            if (b->enabled()) buttons.emplace_back(b);
    }
    // A mismatch is only logged. The loops over both lists stop at the shorter one, so surplus
    // flags or languages are ignored.
    if (buttons.size() != idiomes.size())
        Logs::error("DialogChangeLanguage: " + std::to_string(buttons.size()) + " flag buttons for " +
                    std::to_string(idiomes.size()) + " languages");
    setFlag();

    engine::Ref<DialogChangeLanguage> self(this);
    // onEnable can run many times, and a second listener would open the dialog twice per click.
    // The mark is set only when the button exists, so a later enabling can still bind it.
    if (auto* b = ButtonLanguage.get(); b && !languageButtonBound_) {
        languageButtonBound_ = true;
        b->onClick.addListener([self] {
            if (self) self->showDialog();
        });
    }
    // Each flag is bound once, beside whatever else listens to it (a click sound, the layout); the
    // language is looked up at the click, as the flags shown may differ from one showing to the next.
    for (auto& ref : buttons) {
        engine::Button* b = ref.get();
        // Compared by address: a flag seen at an earlier enabling already has its listener.
        if (std::find(boundButtons_.begin(), boundButtons_.end(), b) != boundButtons_.end()) continue;
        boundButtons_.push_back(b);
        b->onClick.addListener([self, flag = engine::Ref<engine::Button>(b)] {
            if (!self || !flag) return;
            // The clicked flag's place in buttons picks the language: with the default list, the
            // third flag gives idiomes[2], which is "fr".
            for (size_t i = 0; i < self->buttons.size() && i < self->idiomes.size(); ++i)
                if (self->buttons[i].get() == flag.get()) return self->setButtonAction(self->idiomes[i].idiomaID);
        });
    }
}

void DialogChangeLanguage::showDialog() {
    engine::GameObject* d = dialog();
    if (!d) return;
    d->setActive(true);
    // Coloured at each showing, as the stored language may have changed since the last one. The
    // notification follows once the dialog is active and coloured.
    setButtonsColor();
    DialogShown::notify(gameObject());
}

void DialogChangeLanguage::setFlag() {
    const std::string current = Idioma::getIdioma();
    for (size_t i = 0; i < idiomes.size(); ++i) {
        // A stored code that is not in idiomes leaves the text and the image as they were. If
        // banderas is too short, only the text changes.
        if (idiomes[i].idiomaID != current) continue;
        if (auto* t = textIdioma.get()) t->setText(idiomes[i].idiomaText);
        if (auto* b = ButtonLanguage.get(); b && i < banderas.size())
            if (auto* img = b->gameObject().getComponent<engine::Image>()) img->sprite = banderas[i];
        return;
    }
}

void DialogChangeLanguage::setButtonAction(const std::string& idioma) {
    // Must come first: the colours, the log line and the flag below all read the stored language
    // back through Idioma::getIdioma.
    Idioma::changeLanguageStatic(idioma);
    setButtonsColor();
    if (auto* tts = TextToSpeechZorvan::instance()) tts->inicializeSpeaker();
    Logs::info("changeIdioma() " + Idioma::getIdioma());
    setFlag();
    // A language can also be set while the dialog is closed, and then nothing is announced.
    if (engine::GameObject* d = dialog(); d && d->activeInHierarchy())
        DialogShown::notify(gameObject());  // the new choice
}

void DialogChangeLanguage::setButtonsColor() {
    for (size_t i = 0; i < buttons.size() && i < idiomes.size(); ++i)
        if (auto* b = buttons[i].get()) setButtonColor(b, idiomes[i].idiomaID);
}

void DialogChangeLanguage::setButtonColor(engine::Button* b, const std::string& idioma) {
    const engine::Color white{1, 1, 1, 1};
    // Every button gets a colour, not just the chosen one, so the previous choice turns white
    // again.
    ColorUtil::setColorToButton(idioma == Idioma::getIdioma() ? colorActualLanguage : white, b);
}

// The strings are the registered names, separate from the C++ identifiers: renaming a member does
// not change them.
LUMETTO_COMPONENT(DialogChangeLanguage) {
    f.field("ButtonLanguage", &DialogChangeLanguage::ButtonLanguage)
        .field("textIdioma", &DialogChangeLanguage::textIdioma)
        .field("gridLayout", &DialogChangeLanguage::gridLayout)
        .field("colorActualLanguage", &DialogChangeLanguage::colorActualLanguage)
        .field("banderas", &DialogChangeLanguage::banderas)
        .method("showDialog", &DialogChangeLanguage::showDialog)
        .method("setFlag", &DialogChangeLanguage::setFlag)
        .method("setButtonAction", &DialogChangeLanguage::setButtonAction)
        .method("setButtonsColor", &DialogChangeLanguage::setButtonsColor);
}
