/*
 * Connects a speaker button to the text-to-speech component. start sets the button's visibility
 * and adds the click listener; a click runs readQuestion, which takes the texts on screen at that
 * moment through utterance.
 */
#include "i18n/ButtonSpeak.h"

#include "engine/scene/Registry.h"
#include "i18n/TextToSpeechZorvan.h"

namespace {
// Adds one text as a sentence. Null texts and those of only spaces and line feeds add nothing, so
// no lone stop is read. After "Capital?", the text "Paris\n" gives "Capital? Paris."
void appendSentence(std::string& out, const engine::Text* t) {
    if (!t || t->text.empty()) return;
    std::string part = t->text;
    while (!part.empty() && (part.back() == ' ' || part.back() == '\n')) part.pop_back();
    if (part.empty()) return;
    if (!out.empty()) out += ' ';
    out += part;
    const char last = part.back();
    if (last != '.' && last != '?' && last != '!' && last != ':') out += '.';
}
}  // namespace

std::string ButtonSpeak::utterance() const {
    std::string out;
    appendSentence(out, textQuestion.get());
    appendSentence(out, textAnswer1.get());
    appendSentence(out, textAnswer2.get());
    return out;
}

void ButtonSpeak::readQuestion() {
    auto* tts = TextToSpeechZorvan::instance();
    if (!tts) return;
    const std::string u = utterance();
    if (u.empty())
        tts->stop();  // no question on screen yet
    else
        tts->read(u);
}

void ButtonSpeak::start() {
    engine::Button* b = button.get();
    if (!b) return;
    // The setting is read only here, so a later switch does not itself show or hide the button.
    b->gameObject().setActive(TextToSpeechZorvan::isSound());
    engine::Ref<ButtonSpeak> self(this);
    b->onClick.addListener([self] {
        if (self) self->readQuestion();
    });
}

LUMETTO_COMPONENT(ButtonSpeak) {
    f.field("button", &ButtonSpeak::button)
        .field("textQuestion", &ButtonSpeak::textQuestion)
        .field("textAnswer1", &ButtonSpeak::textAnswer1)
        .field("textAnswer2", &ButtonSpeak::textAnswer2)
        .method("readQuestion", &ButtonSpeak::readQuestion);
}
