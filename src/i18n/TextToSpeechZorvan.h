#pragma once
#include <string>

#include "i18n/Singleton.h"

namespace engine {
class Speech;
}

// Reads texts aloud in the voice of the user-interface language. Off in a new installation.
class TextToSpeechZorvan : public Singleton<TextToSpeechZorvan> {
public:
    static constexpr const char* singletonName = "TextToSpeechZorvan";
    static inline const std::string SO = "sonido";
    static inline const std::string enginePackage = "com.google.android.tts";

    static TextToSpeechZorvan* instance() { return mInstance(); }
    static void instance(TextToSpeechZorvan* t) { mInstance(t); }

    // The speech locale for a user-interface language code.
    static std::string speechLocale(const std::string& idioma);

    static bool isSound();
    static void saveSound(bool isSound);

    void inicializeSpeaker();
    void speak(const std::string& txt);
    void read(const std::string& txt);
    void readTraduccion(const std::string& txt);
    void stop();
    void Destroy();
    void openSettings();
    std::string getEngineName();
    // Read-aloud on when it is off and the other way round (the menu's switch).
    void toggleSound();

    void start() override { inicializeSpeaker(); }
    void onDisable() override { stop(); }
    void onDestroy() override;

private:
    engine::Speech* bridge();
};
