#include "engine/platform/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dispatch.h"

namespace engine::web {

namespace {
Engine* g_engine = nullptr;  // the page's one engine, for the test hooks
std::string g_answer;        // the hooks' last answer, valid until the next call

// How long the last frames took, for bench/web: the page reads the median.
constexpr int kFrameTimes = 240;
double g_frameMs[kFrameTimes];
int g_frames = 0;

void animationFrame(void* arg) {
    auto* engine = static_cast<Engine*>(arg);
    const double t0 = emscripten_get_now();
    engine->frame();
    g_frameMs[g_frames % kFrameTimes] = emscripten_get_now() - t0;
    // clang-format off
    if (g_frames++ == 0) EM_ASM({ window.lumettoFirstFrame = performance.now(); });
    // clang-format on
    if (engine->quitRequested()) emscripten_cancel_main_loop();
}
}  // namespace

void runOnAnimationFrames(Engine& engine) {
    g_engine = &engine;
    emscripten_set_main_loop_arg(animationFrame, &engine, 0, 1);
}

// clang-format off
EM_JS(void, openInBrowser, (const char* url), {
    const u = UTF8ToString(url);
    if (u.startsWith("mailto:")) window.location.href = u;
    else window.open(u, "_blank", "noopener");
});

EM_JS(int, speechReady, (), { return typeof speechSynthesis !== "undefined" ? 1 : 0; });

// 1 when spoken, 0 when the browser has no voice for the language.
EM_JS(int, speakInBrowser, (const char* text, const char* lang), {
    const tag = UTF8ToString(lang).replace("_", "-");
    const base = tag.split("-")[0].toLowerCase();
    const voices = speechSynthesis.getVoices();
    const voice = voices.find(v => v.lang.replace("_", "-").toLowerCase() === tag.toLowerCase()) ||
                  voices.find(v => v.lang.toLowerCase().split(/[-_]/)[0] === base);
    if (!voice) return 0;
    const u = new SpeechSynthesisUtterance(UTF8ToString(text));
    u.voice = voice;
    u.lang = voice.lang;
    speechSynthesis.speak(u);
    return 1;
});

EM_JS(void, cancelSpeech, (), { if (typeof speechSynthesis !== "undefined") speechSynthesis.cancel(); });
// clang-format on

void BrowserUrlOpener::open(const std::string& url) { openInBrowser(url.c_str()); }

namespace {
class BrowserSpeech : public Speech {
public:
    bool init(const std::string& locale, const std::string&) override {
        if (!speechReady()) {
            log::warn("speech: this browser has no speechSynthesis");
            return false;
        }
        if (locale != locale_) warned_ = false;
        locale_ = locale;
        return true;
    }
    void speak(const std::string& text) override {
        if (locale_.empty() || speakInBrowser(text.c_str(), locale_.c_str())) return;
        if (!warned_) log::warn("speech: the browser has no voice for " + locale_);
        warned_ = true;
    }
    void stop() override { cancelSpeech(); }
    void shutdown() override { cancelSpeech(); }
    void openSettings() override { log::info("speech: the browser has no speech settings screen"); }
    std::string defaultEngine() const override { return "browser"; }

private:
    std::string locale_;
    bool warned_ = false;
};
}  // namespace

std::unique_ptr<Speech> makeBrowserSpeech() { return std::make_unique<BrowserSpeech>(); }

}  // namespace engine::web

// The page's test hooks (web/pre.js wraps them as window.lumetto): read-only.
extern "C" {

// "x y w h" in the canvas's own pixels of the topmost active object whose path ends with path, or "".
EMSCRIPTEN_KEEPALIVE const char* lumetto_rect(const char* path) {
    using namespace engine;
    web::g_answer.clear();
    Engine* e = web::g_engine;
    if (!e || !e->scene() || !path) return web::g_answer.c_str();
    GameObject* go = topmostActive(*e->scene(), path);
    if (!go) return web::g_answer.c_str();
    const RectF r = go->worldRect();
    const float s = e->viewScale();
    const auto [rx, ry] = e->toReference(0, 0);  // the reference point drawn at the canvas's corner
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g %g", (r.x - rx) * s, (r.y - ry) * s, r.w * s, r.h * s);
    web::g_answer = buf;
    return web::g_answer.c_str();
}

// The median time of the last frames' work in milliseconds (0 before any frame).
EMSCRIPTEN_KEEPALIVE double lumetto_frame_median() {
    const int n = std::min(engine::web::g_frames, engine::web::kFrameTimes);
    if (n == 0) return 0;
    std::vector<double> v(engine::web::g_frameMs, engine::web::g_frameMs + n);
    std::nth_element(v.begin(), v.begin() + n / 2, v.end());
    return v[n / 2];
}

// A stored setting as text; null when the store has no such key.
EMSCRIPTEN_KEEPALIVE const char* lumetto_pref(const char* key) {
    engine::Engine* e = engine::web::g_engine;
    if (!e || !key || !e->prefs().hasKey(key)) return nullptr;
    // The store keeps a type per key and reads another as the default: try each with a sentinel.
    const engine::SettingsStore& prefs = e->prefs();
    std::string& out = engine::web::g_answer;
    constexpr int32_t kNoInt = std::numeric_limits<int32_t>::min();
    if (const int32_t i = prefs.getInt(key, kNoInt); i != kNoInt || prefs.getInt(key, 0) == kNoInt) {
        out = std::to_string(i);
    } else if (const float f = prefs.getFloat(key, std::nanf("")); !std::isnan(f)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", f);
        out = buf;
    } else {
        out = prefs.getString(key);
    }
    return out.c_str();
}
}
