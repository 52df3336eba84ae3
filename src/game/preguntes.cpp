/*
 * Turns a stored question row into the line the game screen shows. ToString deciphers and joins
 * the fields, and shufleQuestion splits that text again, mixes the two answers and appends the
 * position of the right one.
 */
#include "game/preguntes.h"

#include <algorithm>
#include <vector>

#include "common/Logs.h"
#include "engine/core/Utf8.h"
#include "game/StringUtil.h"

std::string preguntes::getDecode(const std::string& txt) { return StringUtil::DecryptUsernamePassword(txt); }

std::string preguntes::ToString() const {
    // resposta1_ is joined as it stands, since it is stored in plain text.
    return std::to_string(dificultat_) + ";" + getDecode(engine::utf8::trim(pregunta_)) + ";" +
           getDecode(engine::utf8::trim(solucio_)) + ";" + resposta1_;
}

void preguntes::shufleQuestion() {
    const std::string text = ToString();
    Logs::info("question : " + text);
    auto f = StringUtil::split(text, ';');
    // A text with ";" inside shifts the fields; one without enough fields gets empty ones.
    f.resize(std::max<size_t>(f.size(), 4));
    const std::string right = engine::utf8::trim(f[2]);
    std::vector<std::string> answers{right, engine::utf8::trim(f[3])};
    StringUtil::shuffleList(answers);
    // Found by comparing texts after the shuffle, so two equal answers give 0.
    const int index = answers[0] == right ? 0 : 1;
    Logs::info("Correct : " + f[2] + " " + std::to_string(index));
    shufledQuestion_ = f[0] + ";" + f[1] + ";" + answers[0] + ";" + answers[1] + ";" + std::to_string(index);
}
