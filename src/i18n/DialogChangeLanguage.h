#pragma once
#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

// The language picker: a dialog of flag buttons, one per language, and the language button that shows
// the current flag. A flag switches the language at once and leaves the dialog open.
class DialogChangeLanguage : public engine::Component {
public:
    struct idioma {
        std::string idiomaID;
        std::string idiomaText;
    };

    engine::Ref<engine::Button> ButtonLanguage;
    engine::Ref<engine::Text> textIdioma;
    engine::Ref<engine::GameObject> gridLayout;  // its grandparent is the dialog
    engine::Color colorActualLanguage{1, 0.835f, 0.31f, 1};
    std::vector<std::string> banderas;  // flag images, in the order of idiomes

    std::vector<engine::Ref<engine::Button>> buttons;
    std::vector<idioma> idiomes = languages();

    // The 14 languages in the order of the flag buttons.
    static std::vector<idioma> languages();

    void showDialog();
    void setFlag();
    void setButtonAction(const std::string& idioma);
    void setButtonsColor();
    void setButtonColor(engine::Button* b, const std::string& idioma);
    // The dialog that showDialog makes visible (null when the layout has no grid).
    engine::GameObject* dialog() const;

    void onEnable() override;

private:
    bool languageButtonBound_ = false;
    std::vector<const engine::Button*> boundButtons_;  // flags already carrying the language listener
};
