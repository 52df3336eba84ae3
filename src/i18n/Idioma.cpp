/*
 * Keeps the chosen language code in Prefs and the matching texts in the shared translations map.
 * updateTranslations reads the table asset, loadTable picks the language's column from the header
 * and fills the map, and getText looks tags up in it. changeLanguageStatic stores a new code,
 * reloads the map and then has the labels on active texts and buttons set themselves again.
 */
#include "i18n/Idioma.h"

#include <vector>

#include "common/GameContext.h"
#include "common/Prefs.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Services.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "i18n/TextScript.h"

namespace {

// The columns are views into line and last only as long as its text. Empty columns are kept, so
// positions match the header: "a", two tabs and "b" give three.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> cols;
    size_t from = 0;
    while (true) {
        size_t tab = line.find('\t', from);
        if (tab == std::string_view::npos) {
            cols.push_back(line.substr(from));
            return cols;
        }
        cols.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
}

// Lines end with LF, CR or CR LF.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(from, i - from));
        // Skips the LF of a CR LF pair, which would otherwise count as an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
    // The search resumes behind the inserted text, so a replacement that contains what cannot loop
    // for ever. what must not be empty.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

size_t Idioma::getPosicioIdioma(std::string_view header, const std::string& code) {
    auto cols = splitTabs(header);
    const std::string wanted = engine::utf8::toLower(code);
    // Column 0 holds the tags, so the search starts at 1. With the header columns "tag", "en",
    // "fr", the code "FR" gives 2 and an unknown code gives 1.
    for (size_t i = 1; i < cols.size(); ++i)
        if (engine::utf8::toLower(cols[i]) == wanted) return i;
    return 1;
}

void Idioma::updateTranslations() {
    if (!GameContext::has()) return;
    auto text = GameContext::get().readAsset("Resources/" + stringName + ".txt");
    // If the asset cannot be read, the table keeps its current texts.
    if (text) loadTable(*text, getIdioma());
}

void Idioma::loadTable(std::string_view body, const std::string& code) {
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);  // an editor's byte-order mark
    auto lines = splitLines(body);
    if (lines.empty()) return;
    const size_t c = getPosicioIdioma(lines[0], code);
    for (size_t i = 1; i < lines.size(); ++i) {
        auto cols = splitTabs(lines[i]);
        // A line too short to reach the column is skipped, so its tag keeps the text of an earlier
        // load, if there was one.
        if (cols.size() <= c) continue;
        translations[engine::utf8::trim(cols[0])] = std::string(cols[c]);
    }
}

std::string Idioma::getText(const std::string& tag) {
    // Loads on first use, for callers that come before any screen has loaded the table.
    if (translations.empty()) updateTranslations();
    std::string result = tag;
    // A blank translation counts as missing, so the player sees the tag instead of an empty label.
    if (auto it = translations.find(tag); it != translations.end() && !engine::utf8::trim(it->second).empty())
        result = it->second;
    replaceAll(result, "<br>", "\n");
    return result;
}

std::string Idioma::getTextUp(const std::string& tag) { return engine::utf8::toUpper(getText(tag)); }

std::string Idioma::getIdioma() { return Prefs::getString(IDIOMA, ENGLISH); }

bool Idioma::isSavedIdioma() { return Prefs::hasKey(IDIOMA); }

void Idioma::saveIdioma(const std::string& idioma) {
    // Stored before the reload, because updateTranslations asks getIdioma which column to load.
    Prefs::setString(IDIOMA, idioma);
    updateTranslations();
}

std::string Idioma::codeForSystemLanguage(const std::string& systemLanguage) {
    // Names must match exactly, capitals included; anything else, such as "Dutch", falls back to
    // English.
    if (systemLanguage == "French") return FRENCH;
    if (systemLanguage == "German") return GERMAN;
    if (systemLanguage == "Italian") return ITALIAN;
    if (systemLanguage == "Portuguese") return PORTUGUESE;
    if (systemLanguage == "Spanish") return SPANISH;
    return ENGLISH;
}

void Idioma::saveIdioma() { saveIdioma(codeForSystemLanguage(GameContext::get().services().systemLanguage)); }

void Idioma::changeLanguageStatic(const std::string& lang) {
    saveIdioma(lang);
    engine::Scene* scene = GameContext::get().scene();
    // With no scene there is nothing to relabel, but the language is already stored and loaded.
    if (!scene) return;
    // Only active components are visited, so labels on hidden objects are not refreshed here.
    for (auto* text : scene->activeComponents<engine::Text>())
        if (auto* label = text->gameObject().getComponent<TextScript>()) label->setLenguage();
    for (auto* button : scene->activeComponents<engine::Button>())
        if (auto* label = button->gameObject().getComponent<TextScript>()) label->setLenguage();
}

LUMETTO_COMPONENT(Idioma) { f.method("changeLanguage", &Idioma::changeLanguage); }
