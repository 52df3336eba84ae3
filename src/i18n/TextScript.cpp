/*
 * Writes a tag's translation into a text control, when the label is enabled, gets a new tag or is
 * refreshed after a language change.
 */
#include "i18n/TextScript.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"

engine::Text* TextScript::findText(const engine::GameObject& object) {
    return object.getComponentInChildren<engine::Text>();
}

std::string TextScript::textOf(const std::string& tag, bool upperCase) {
    if (tag.empty()) return "";
    return upperCase ? Idioma::getTextUp(tag) : Idioma::getText(tag);
}

void TextScript::setLenguage() {
    // Without a tag the control keeps its text; textOf would return an empty one and blank it.
    if (tagName.empty()) return;
    if (auto* text = findText(gameObject())) text->setText(textOf(tagName, mayusculas));
}

void TextScript::setTagOn(engine::GameObject& object, const std::string& tag) {
    auto* label = object.getComponent<TextScript>();
    // The name given to the registry must be the one registered below, as the cast relies on
    // getting a TextScript.
    if (!label)
        label = static_cast<TextScript*>(
            object.attach(engine::ComponentRegistry::instance().create("TextScript"), "TextScript"));
    label->setTagName(tag);
}

void TextScript::setTagName(const std::string& tagN) {
    tagName = tagN;
    setLenguage();
}

LUMETTO_COMPONENT(TextScript) {
    f.field("tagName", &TextScript::tagName)
        .field("mayusculas", &TextScript::mayusculas)
        .method("setLenguage", &TextScript::setLenguage)
        .method("setTagName", &TextScript::setTagName);
}
