#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

// The user-interface language and its translation table. The table is process-wide; a component placed
// on a screen reloads it when it starts, and controls can bind to changeLanguage.
class Idioma : public engine::Component {
public:
    static inline const std::string ENGLISH = "en";
    static inline const std::string FRENCH = "fr";
    static inline const std::string SPANISH = "es";
    static inline const std::string GERMAN = "de";
    static inline const std::string CATALAN = "ca";
    static inline const std::string ITALIAN = "it";
    static inline const std::string PORTUGUESE = "pt";
    static inline const std::string DUTCH = "nl";
    static inline const std::string HUNGARY = "hu";
    static inline const std::string RUSSIAN = "ru";
    static inline const std::string ROMANES = "ro";
    static inline const std::string POLONES = "pl";
    static inline const std::string THAILANDES = "th";
    static inline const std::string NORUEG = "no";

    static inline const std::string IDIOMA = "IDIOMA";
    static inline const std::string stringName = "string";

    // Tag to text in the current language; reloads overwrite, never empty it.
    static inline std::map<std::string, std::string> translations;

    // The text of tag, or the tag itself when it has none; "<br>" becomes a line feed.
    static std::string getText(const std::string& tag);
    static std::string getTextUp(const std::string& tag);
    static std::string getIdioma();
    static bool isSavedIdioma();
    static void saveIdioma(const std::string& idioma);
    // Stores the language that the device's system language suggests.
    static void saveIdioma();
    static void updateTranslations();
    // Reads the tab-separated table: a header of language codes, then one tag per line.
    static void loadTable(std::string_view text, const std::string& code);
    static void changeLanguageStatic(const std::string& lang);

    void changeLanguage(const std::string& lang) { changeLanguageStatic(lang); }
    void start() override { updateTranslations(); }

    // Column of code in the header line; 1 when no column holds it.
    static size_t getPosicioIdioma(std::string_view header, const std::string& code);
    // The code stored for a system language name such as "French".
    static std::string codeForSystemLanguage(const std::string& systemLanguage);
    // Empties the table (tests start from a fresh process state).
    static void resetTranslations() { translations.clear(); }
};
