/*
 * Reads texts aloud through the platform's speech service, governed by one stored on/off setting.
 * read and readTraduccion check that setting and end in speak or stop; speak prepares the voice,
 * then hands over the text. The service may be absent, so each use of bridge checks for null and
 * then does nothing.
 */
#include "i18n/TextToSpeechZorvan.h"

#include <map>

#include "common/Prefs.h"
#include "engine/platform/Services.h"
#include "i18n/Idioma.h"

std::string TextToSpeechZorvan::speechLocale(const std::string& idioma) {
    // Every language has a voice of its own (Catalan text in a Spanish voice would be read wrong);
    // Norwegian speaks Bokmål.
    static const std::map<std::string, std::string> locales = {
        {"es", "es-ES"}, {"ca", "ca-ES"}, {"it", "it-IT"}, {"hu", "hu-HU"}, {"fr", "fr-FR"},
        {"de", "de-DE"}, {"pt", "pt-PT"}, {"ru", "ru-RU"}, {"ro", "ro-RO"}, {"pl", "pl-PL"},
        {"nl", "nl-NL"}, {"th", "th-TH"}, {"no", "nb-NO"}};
    auto it = locales.find(idioma);
    // English has no entry of its own and takes the same fallback as an unknown code: "en" gives
    // en-GB, while "no" gives nb-NO.
    return it == locales.end() ? "en-GB" : it->second;
}

bool TextToSpeechZorvan::isSound() { return Prefs::getInt(SO, 0) == 1; }

void TextToSpeechZorvan::saveSound(bool isSound) { Prefs::setInt(SO, isSound ? 1 : 0); }

engine::Speech* TextToSpeechZorvan::bridge() { return context().services().speech.get(); }

void TextToSpeechZorvan::inicializeSpeaker() {
    if (!isSound()) return;
    if (auto* s = bridge()) s->init(speechLocale(Idioma::getIdioma()), enginePackage);
}

void TextToSpeechZorvan::speak(const std::string& txt) {
    // Done before each reading, so a language changed since start is picked up; with the setting
    // off it returns at once.
    inicializeSpeaker();
    auto* s = bridge();
    if (!s) return;
    s->stop();
    s->speak(txt);
}

void TextToSpeechZorvan::read(const std::string& txt) {
    if (isSound())
        speak(txt);
    else
        stop();
}

void TextToSpeechZorvan::readTraduccion(const std::string& txt) {
    if (isSound())
        speak(Idioma::getText(txt));
    else
        stop();
}

void TextToSpeechZorvan::stop() {
    if (auto* s = bridge()) s->stop();
}

void TextToSpeechZorvan::Destroy() {
    stop();
    context().destroy(this);
}

void TextToSpeechZorvan::openSettings() {
    if (auto* s = bridge()) s->openSettings();
}

std::string TextToSpeechZorvan::getEngineName() {
    auto* s = bridge();
    return s ? s->defaultEngine() : std::string();
}

void TextToSpeechZorvan::toggleSound() {
    // Saved first, because inicializeSpeaker reads the stored setting and would return on the old
    // value.
    saveSound(!isSound());
    if (isSound())
        inicializeSpeaker();
    else
        stop();
}

void TextToSpeechZorvan::onDestroy() {
    // The speech service belongs to the context, so it is shut down only when the program quits,
    // not when this component alone goes.
    if (context().quitRequested())
        if (auto* s = bridge()) s->shutdown();
}

LUMETTO_COMPONENT(TextToSpeechZorvan) {
    f.method("read", &TextToSpeechZorvan::read)
        .method("readTraduccion", &TextToSpeechZorvan::readTraduccion)
        .method("stop", &TextToSpeechZorvan::stop)
        .method("openSettings", &TextToSpeechZorvan::openSettings)
        .method("toggleSound", &TextToSpeechZorvan::toggleSound);
}
