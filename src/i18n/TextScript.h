#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

// A label that shows the translation of one tag on its object's text control (or the first one below it).
class TextScript : public engine::Component {
public:
    std::string tagName;
    bool mayusculas = false;

    void setLenguage();
    void setTagName(const std::string& tagN);
    void onEnable() override { setLenguage(); }

    // The text control a label writes to: its own object's, else the first active one below it.
    static engine::Text* findText(const engine::GameObject& object);
    // Gives the object's label the tag, adding a label when the object has none.
    static void setTagOn(engine::GameObject& object, const std::string& tag);
    // The text of one tag for a label: empty for an empty tag.
    static std::string textOf(const std::string& tag, bool upperCase);
};
