/*
 * Builds one label text from several tags, using TextScript both to translate each tag and to find
 * the control to write to.
 */
#include "i18n/TextScriptNew.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphics.h"
#include "i18n/TextScript.h"

void TextScriptNew::setLenguage() {
    if (tagsName.empty()) {
        // A layout mistake: reported whatever the debug switch says.
        engine::log::warn("idioma tagName == \"\" " + gameObject().name());
        return;
    }
    engine::Text* text = TextScript::findText(gameObject());
    if (!text) return;
    std::string joined;
    for (size_t i = 0; i < tagsName.size(); ++i) {
        std::string piece = TextScript::textOf(tagsName[i], mayusculas);
        // Only the first piece keeps its capitals: "New" and "Game" become "New game". With
        // mayusculas every piece stays in upper case.
        if (i > 0 && !mayusculas) piece = engine::utf8::toLower(piece);
        joined += piece;
        if (espacios) joined += ' ';
    }
    // Trimming drops the space that espacios adds after the last piece.
    text->setText(engine::utf8::trim(joined));
}

LUMETTO_COMPONENT(TextScriptNew) {
    f.field("tagsName", &TextScriptNew::tagsName)
        .field("mayusculas", &TextScriptNew::mayusculas)
        .field("espacios", &TextScriptNew::espacios)
        .method("setLenguage", &TextScriptNew::setLenguage);
}
