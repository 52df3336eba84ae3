#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The player's options of the settings dialog, each an int in the settings store. A value the store
// holds that is not one of an option's choices reads as its default.
namespace PlaySettings {

struct Option {
    const char* key;
    int32_t def;
    std::vector<int32_t> choices;  // in the order the dialog shows them
};

// Seconds a question may take: 5, 10, 20, or 0 for no clock.
extern const Option questionTime;
// Seconds of the whole game: 200, 400, or 0 for no clock.
extern const Option gameTime;
// Prefer the questions this installation has not yet been asked: 1 or 0.
extern const Option freshQuestions;
// Every text's size in percent: 100, 125 or 150.
extern const Option textScale;

int32_t get(const Option& o);
// A value that is not one of the choices is refused (and logged).
bool set(const Option& o, int32_t value);

// A game with either clock other than its default is an assisted game.
bool isAssisted();

}  // namespace PlaySettings
