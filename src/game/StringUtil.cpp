/*
 * Keeps the process's one random generator and the helpers that draw from it, along with a
 * character count and a button label lookup. rnd and resetRandom work on the same generator, so a
 * reset affects later draws everywhere, Shuffle in the header included.
 */
#include "game/StringUtil.h"

#include "common/Logs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

namespace {
std::mt19937& source() {
    static std::mt19937 g = engine::random::makeGenerator();
    return g;
}
}  // namespace

std::mt19937& StringUtil::rnd() { return source(); }
void StringUtil::resetRandom() { source() = engine::random::makeGenerator(); }

void StringUtil::shuffleList(std::vector<std::string>& answers) {
    // With an empty list, size() - 1 would wrap round to a huge upper bound.
    if (answers.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, answers.size() - 1);
    for (size_t i = 0; i < answers.size(); ++i) std::swap(answers[i], answers[pick(rnd())]);
}

int StringUtil::Count(const std::string& txt, const std::string& txtToCount) {
    int count = 0;
    // Compares one code point at a time, so txtToCount has to be a single character; a longer or
    // empty one counts 0.
    for (char32_t cp : engine::utf8::decode(txt))
        if (engine::utf8::encode(cp) == txtToCount) ++count;
    Logs::info(std::to_string(count));
    return count;
}

char StringUtil::GetLetterRandom() {
    std::uniform_int_distribution<int> pick(0, 25);
    return static_cast<char>('a' + pick(rnd()));
}

std::string StringUtil::getButtonText(const engine::Button* b) {
    const engine::Text* text = b ? b->gameObject().getComponentInChildren<engine::Text>() : nullptr;
    if (!text) {
        engine::log::error("text == null");
        return "";
    }
    return text->text;
}
