/*
 * Reads the command line and runs the game from it, with a window or headless. parsePlayerOptions
 * fills a PlayerOptions, and runPlayer takes that through fixed stages: check the package and the
 * configuration file, build the engine over a writable data folder, apply the configuration, then
 * play. Each stage prints its own reason when it fails and the later ones are not reached. The
 * exit status is 2 when an input, the configuration or the data folder cannot be used, 1 when the
 * engine fails to start otherwise or the run itself fails, and 0 for a good run or an early quit.
 */
#include "Player.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Autoplay.h"
#include "BuildConfig.h"
#include "common/Config.h"
#include "common/GameIdentity.h"
#include "engine/app/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Signals.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Package.h"
#include "engine/io/SettingsStore.h"
#include "game/DataBaseAccess.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebHost.h"
#endif

namespace fs = std::filesystem;

std::string playerUsage() {
    // The ranges and defaults in this text are written out by hand; change them together with the
    // checks in parsePlayerOptions.
    return "usage: lumetto [options]\n"
           "  --data-dir DIR          the app's private storage (default $XDG_DATA_HOME/lumetto or "
           "~/.local/share/lumetto)\n"
           "  --headless              no window: draw offscreen, run on the manual clock\n"
           "  --draw-every-frame      headless, draw every frame as a window does (not only those saved)\n"
           "  --autoplay N            play N games as a player would, then quit\n"
           "  --mode M                the topic autoplay chooses, 1 to 7 (default 7)\n"
           "  --accuracy P            the share of right answers autoplay gives, 0 to 1 (default 0.8)\n"
           "  --seed S                seed every random source\n"
           "  --system-language CODE  the device's system language, such as fr (default: from the environment)\n"
           "  --screenshot-dir DIR    save a PNG of each scene and of each dialog or overlay shown\n"
           "  --press PATH@T          at T seconds of game time, tap the active object whose path ends with PATH\n"
           "  --key NAME@T            at T seconds of game time, press a key: Escape, 1, 2, Left or Right\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds of game time\n"
           "  --config FILE           JSON overriding the configuration values\n"
           "  --package FILE          the app package (default: lumetto.pak beside the program)\n"
           "  --window-size WxH       the window's size in pixels, such as 540x960 (default: fits the screen)\n"
           "  --version, --help\n";
}

namespace {

bool parseUnsigned(const std::string& s, uint64_t& out) {
    // The digits check refuses signs, which std::stoull would accept, turning -1 into a huge
    // number. Nineteen digits at most reach 9999999999999999999, below the 64-bit limit of
    // 18446744073709551615, so stoull cannot throw for range. A refused text leaves out as it was.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 19) return false;
    out = std::stoull(s);
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be a number: 0.8x stops at the x and is refused. strtod also reads inf
    // and nan; nan would slip through the callers' range checks, since its comparisons are false.
    // out may have been written even when the answer is false.
    return end && *end == '\0' && std::isfinite(out);
}

bool parseWindowSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    uint64_t a = 0, b = 0;
    // 540x960 splits into 540 and 960. A second x, as in 540x960x2, stays in the second part and
    // fails its digits check.
    if (x == std::string::npos || !parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
    // Checked as 64-bit values before the casts to int, so a huge number cannot wrap into the
    // range. w and h are set together or not at all.
    if (a < 100 || b < 100 || a > 10000 || b > 10000) return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

// Stops at the first bad option, with the message in *error, which must not be null. An option
// given twice keeps its last value, except --press and --key, which each add a step to the script.
std::optional<PlayerOptions> parsePlayerOptions(const std::vector<std::string>& args, std::string* error) {
    PlayerOptions o;
    auto fail = [&](const std::string& msg) -> std::optional<PlayerOptions> {
        *error = msg;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the option's own element, so it still names the option after value has moved i
        // on.
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so that the loop does not read it as an
        // option. False when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--draw-every-frame")
            o.drawEveryFrame = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--package") {
            if (!value(o.packagePath) || o.packagePath.empty()) return fail("--package needs a file");
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir) || o.screenshotDir.empty()) return fail("--screenshot-dir needs a folder");
        } else if (a == "--config") {
            if (!value(o.configFile) || o.configFile.empty()) return fail("--config needs a file");
        } else if (a == "--system-language") {
            if (!value(o.systemLanguage) || o.systemLanguage.empty())
                return fail("--system-language needs a code such as fr");
        } else if (a == "--autoplay") {
            uint64_t n = 0;
            // The upper bound also keeps the cast to int below within range.
            if (!value(v) || !parseUnsigned(v, n) || n < 1 || n > 100000)
                return fail("--autoplay needs a number of games from 1");
            o.autoplay = int(n);
        } else if (a == "--mode") {
            uint64_t n = 0;
            if (!value(v) || !parseUnsigned(v, n) || n < 1 || n > 7) return fail("--mode needs a topic from 1 to 7");
            o.mode = int(n);
        } else if (a == "--accuracy") {
            // The number is parsed straight into o; a refused one does no harm, as fail drops the
            // whole of o.
            if (!value(v) || !parseDouble(v, o.accuracy) || o.accuracy < 0 || o.accuracy > 1)
                return fail("--accuracy needs a share from 0 to 1");
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v) || !parseUnsigned(v, n)) return fail("--seed needs a whole number");
            o.seed = n;
        } else if (a == "--press" || a == "--key") {
            engine::InputScript::Step step;
            std::string name;
            const bool press = a == "--press";
            if (!value(v) || !engine::InputScript::parse(v, name, step.at))
                return fail(a + (press ? " needs PATH@SECONDS, such as ButtonMode1@1"
                                       : " needs NAME@SECONDS, such as Escape@2"));
            if (press) {
                step.path = name;
            } else {
                // An unknown key is refused here, before anything starts, and not when its time
                // comes in the run.
                auto key = engine::keyFromName(name);
                if (!key) return fail("--key knows Escape, 1, 2, Left and Right, not '" + name + "'");
                step.key = *key;
            }
            o.script.push_back(std::move(step));
        } else if (a == "--frames") {
            if (!value(v) || !parseUnsigned(v, o.frames) || o.frames == 0)
                return fail("--frames needs a number from 1");
        } else if (a == "--seconds") {
            if (!value(v) || !parseDouble(v, o.seconds) || o.seconds <= 0)
                return fail("--seconds needs a positive number");
        } else if (a == "--window-size") {
            if (!value(v) || !parseWindowSize(v, o.windowWidth, o.windowHeight))
                return fail("--window-size needs a size such as 540x960, from 100 to 10000 pixels a side");
        } else
            return fail("unknown option '" + a + "'");
    }
    return o;
}

namespace {

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME at /srv/data the folder
    // is /srv/data/lumetto; with neither variable it is relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "lumetto").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/lumetto").string();
    return "lumetto-data";
}

std::string findPackage(const std::string& exePath) {
    std::error_code ec;
    // The link in /proc leads to the real program file, so a start through a symbolic link still
    // looks beside the program itself. Where it cannot be read, the path the program was started
    // with serves.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(exePath, ec);
    fs::path dir = exe.parent_path();
    // The package beside the program wins over the one in the share folder. From /opt/bin the
    // second candidate normalizes to /opt/share/lumetto/lumetto.pak.
    for (fs::path p : {dir / "lumetto.pak", dir / ".." / "share" / "lumetto" / "lumetto.pak"})
        if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
    // With no package found, the first candidate is returned all the same, so the error from
    // opening it names the expected place.
    return (dir / "lumetto.pak").string();
}

// "fr" or "fr_FR" give the language's name; a name such as "French" is taken as it is.
std::string systemLanguageName(const std::string& given) {
    // The small first letter and a length of 2 to 5 mark a code. The cast is needed because
    // std::islower is undefined for negative char values.
    if (given.size() >= 2 && given.size() <= 5 && std::islower(static_cast<unsigned char>(given[0])))
        return engine::languageNameForCode(given);
    return given;
}

// Shared by writableFolder, which names its probe with it, and removeStrayWriteTests, which finds
// the probes by it; what follows the prefix is the writer's process id.
constexpr std::string_view kWriteTest = ".write-test-";

// The write tests of runs that were killed mid-probe: their process is gone.
void removeStrayWriteTests(const std::string& folder) {
    std::error_code ec;
    // An error ends the loop quietly: clearing strays is a courtesy, and whether the folder can be
    // used is settled by the probe afterwards.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kWriteTest, 0) != 0) continue;
        const std::string digits = name.substr(kWriteTest.size());
        uint64_t pid = 0;
        // A name that does not end in a plausible process id is left alone. Zero must not reach
        // kill, where it stands for the caller's own process group, and the upper bound keeps the
        // cast to pid_t from changing the number.
        if (!parseUnsigned(digits, pid) || pid == 0 || pid > 4194304) continue;
        // Signal 0 sends nothing and just asks whether the process exists. A process of another
        // user gives EPERM, so ESRCH is the one answer that allows the file's removal.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to tell)
        // A separate code, because ec steers the loop and a failed removal should not end it.
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// Creates the folder when needed and proves a file can be written in it.
bool writableFolder(const std::string& folder, std::string* why) {
    std::error_code ec;
    // A folder that exists already is no error here, so success does not yet prove that it can be
    // written.
    fs::create_directories(folder, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    removeStrayWriteTests(folder);
    // The process id keeps two runs on the same folder from removing each other's probe.
    const fs::path probe = fs::path(folder) / (std::string(kWriteTest) + std::to_string(getpid()));
    {
        std::ofstream out(probe, std::ios::trunc);
        out << "x";
        // The byte may sit in the stream's buffer until the close, so a full disk can show up here
        // first; the stream is tested after it.
        out.close();
        if (!out) {
            *why = "a file cannot be written there";
            fs::remove(probe, ec);
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

// The --config file as a JSON object; nullopt with the reason (what follows the file's name) when it
// is not a regular file, too big to be one, unreadable or not a JSON object.
std::optional<nlohmann::json> readConfigFile(const std::string& path, std::string* why) {
    constexpr uintmax_t kMaxBytes = 1 << 20;
    std::error_code ec;
    // The kind of file is settled before opening it: a pipe could block the read, and a device may
    // have no end.
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        *why = "cannot be read: " + (ec ? ec.message() : std::string("no such file"));
        return std::nullopt;
    }
    if (fs::is_directory(st)) {
        *why = "is a folder, not a file";
        return std::nullopt;
    }
    if (!fs::is_regular_file(st)) {
        *why = "is not a regular file";
        return std::nullopt;
    }
    // Asked before reading, so that a huge file is not loaded first. The limit is 1048576 bytes,
    // and a file of exactly that size passes.
    if (const uintmax_t size = fs::file_size(path, ec); ec || size > kMaxBytes) {
        *why = ec ? "cannot be read: " + ec.message() : "is larger than 1 MB";
        return std::nullopt;
    }
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot be opened");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // The size is tested again on what was read, since the file may have grown after the first
        // check.
        if (in.bad() || text.size() > kMaxBytes) throw std::runtime_error("cannot be read whole");
        nlohmann::json parsed;
        // An inner try, so that a syntax error is reported as bad JSON and not as a file that
        // cannot be read.
        try {
            parsed = engine::parseJson(text);
        } catch (const std::exception& e) {
            *why = std::string("is not a JSON object: ") + e.what();
            return std::nullopt;
        }
        // A text such as [1] is valid JSON, but overrides are looked up by key and need an object.
        if (!parsed.is_object()) {
            *why = "is not a JSON object: its top level is not an object";
            return std::nullopt;
        }
        return parsed;
    } catch (const std::exception& e) {
        *why = std::string("cannot be read: ") + e.what();
        return std::nullopt;
    }
}

constexpr int kRequestTimeoutSeconds = 30;

// What the command line and the files it names give a run, read before anything starts.
struct RunInputs {
    std::string packagePath;
    nlohmann::json overrides;  // the --config file's values
};

// The package and the configuration file; nullopt, with the reason printed, when either cannot be used.
std::optional<RunInputs> readInputs(const PlayerOptions& opt, const std::string& exePath) {
    RunInputs in;
    in.packagePath = opt.packagePath.empty() ? findPackage(exePath) : opt.packagePath;
    // Opened here just to prove that it can be; the handle goes at the end of the if, and the path
    // is what is passed on. A bad package thus ends the run before the data folder is created.
    if (auto package = engine::Package::open(in.packagePath); !package) {
        std::fprintf(stderr, "lumetto: cannot open the app package %s: %s\n", in.packagePath.c_str(),
                     package.error().c_str());
        return std::nullopt;
    }
    if (!opt.configFile.empty()) {
        std::string why;
        auto read = readConfigFile(opt.configFile, &why);
        if (!read) {
            std::fprintf(stderr, "lumetto: the configuration file %s %s\n", opt.configFile.c_str(), why.c_str());
            return std::nullopt;
        }
        in.overrides = std::move(*read);
    }
    return in;
}

std::unique_ptr<engine::Services> makeServices(const PlayerOptions& opt) {
    auto services = std::make_unique<engine::Services>();
    // Headless runs (tests, autoplay, benchmarks) open no browser and say nothing aloud.
    if (opt.headless) {
        services->urlOpener = std::make_unique<engine::LogUrlOpener>();
        services->speech = std::make_unique<engine::RecordingSpeech>();
    } else {
#ifdef __EMSCRIPTEN__
        services->urlOpener = std::make_unique<engine::web::BrowserUrlOpener>();
        services->speech = engine::web::makeBrowserSpeech();
#else
        services->urlOpener = std::make_unique<engine::DesktopUrlOpener>();
        services->speech = engine::makeDesktopSpeech();
#endif
    }
    // An explicit option wins over the environment and is first turned from a code into a language
    // name where it looks like one.
    services->systemLanguage =
        opt.systemLanguage.empty() ? engine::systemLanguageFromEnvironment() : systemLanguageName(opt.systemLanguage);
    services->identity = gameIdentity();
    return services;
}

engine::EngineConfig makeEngineConfig(const PlayerOptions& opt, const std::string& packagePath) {
    engine::EngineConfig cfg;
    cfg.packagePath = packagePath;
    cfg.dataPath = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    cfg.screenshotDir = opt.screenshotDir;
    cfg.display = opt.headless ? engine::EngineConfig::Display::Offscreen : engine::EngineConfig::Display::Window;
    // The parser sets width and height together, so testing one is enough. A headless run without
    // a size keeps the defaults of EngineConfig.
    if (opt.windowWidth > 0) {
        cfg.width = opt.windowWidth;
        cfg.height = opt.windowHeight;
    } else if (!opt.headless) {
        cfg.width = cfg.height = 0;  // the window picks a size that fits its screen
    }
    cfg.drawEveryFrame = !opt.headless || opt.drawEveryFrame;
    cfg.audioDevice = !opt.headless;
    // Headless runs leave the clock as EngineConfig has it, so game time need not follow real
    // time.
    if (!opt.headless) cfg.clock = std::make_unique<engine::RealClock>();
    cfg.services = makeServices(opt);
    return cfg;
}

// The engine and its services; nullptr with the exit status in *status (the reason printed) when
// it cannot start, or when a quit came first.
std::unique_ptr<engine::Engine> makeEngine(const PlayerOptions& opt, const std::string& packagePath, int* status) {
    if (opt.headless) {
        // The last argument, 0, keeps a driver the user has already set. Both must be in the
        // environment before the engine is built, as SDL reads them when its subsystems start.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    engine::EngineConfig cfg = makeEngineConfig(opt, packagePath);
    // Tested before the engine exists, so an unusable folder gets a plain message and status 2.
    if (std::string why; !writableFolder(cfg.dataPath, &why)) {
        std::fprintf(stderr, "lumetto: cannot write the data folder %s: %s\n", cfg.dataPath.c_str(), why.c_str());
        *status = 2;
        return nullptr;
    }
    *status = 0;
    // The null result with status 0 tells runPlayer to end quietly: a quit during startup is not a
    // failure.
    if (engine::signals::quitRequested()) return nullptr;
    try {
        return std::make_unique<engine::Engine>(std::move(cfg));
    } catch (const engine::DataFolderError& e) {
        std::fprintf(stderr, "lumetto: %s\n", e.what());
        *status = 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumetto: %s; without a display run it with --headless\n", e.what());
        *status = 1;
    }
    return nullptr;
}

// The shipped configuration under the file's overrides; false, with the reason printed, when an
// override does not fit.
bool configure(engine::Engine& eng, const PlayerOptions& opt, const nlohmann::json& overrides) {
    // A missing or broken shipped file leaves this empty object, and the run goes on with the
    // callers' fallback values.
    nlohmann::json base = nlohmann::json::object();
    if (auto text = eng.readAsset("config/config.json")) {
        try {
            base = engine::parseJson(*text);
        } catch (const std::exception& e) {
            engine::log::error(std::string("config: assets/config/config.json is not valid JSON: ") + e.what());
        }
    }
    Config::load(base);
    // Checked before overrideWith, so a file with a value of the wrong type is refused whole and
    // not half applied.
    if (std::string wrong = Config::typeMismatch(overrides); !wrong.empty()) {
        std::fprintf(stderr, "lumetto: the configuration file %s: %s\n", opt.configFile.c_str(), wrong.c_str());
        return false;
    }
    // Tests, autoplay and benchmarks run headless: they reach the maker's servers only when told to.
    if (opt.headless)
        for (const char* key : {"pathNotification", "URL_IMAGE", "moreGamesServer"})
            if (!overrides.contains(key)) Config::set(key, "");
    // Applied after the shipped values, so that the file has the last word.
    Config::overrideWith(overrides);
    // Read after the overrides, so that a timeout from the file counts; the constant serves when
    // neither source has one.
    const int timeout = Config::getInt("requestTimeoutSeconds", kRequestTimeoutSeconds);
    // A bad timeout in the user's file ends the run, while one from the shipped configuration is
    // logged and setTimeout is not called. A good one is passed on in milliseconds: 30 becomes
    // 30000.
    if (timeout >= 1 && timeout <= 3600) {
        eng.http().setTimeout(timeout * 1000L);
    } else if (overrides.contains("requestTimeoutSeconds")) {
        std::fprintf(stderr,
                     "lumetto: the configuration file %s: 'requestTimeoutSeconds' must be from 1 to 3600, not %d\n",
                     opt.configFile.c_str(), timeout);
        return false;
    } else {
        engine::log::error("config: requestTimeoutSeconds " + std::to_string(timeout) +
                           " is not from 1 to 3600; requests end after " + std::to_string(kRequestTimeoutSeconds) +
                           " s");
    }
    return true;
}

// Opens the start screen and runs the loop, with autoplay and the input script when asked.
int play(engine::Engine& eng, const PlayerOptions& opt) {
    std::unique_ptr<Autoplay> autoplay;
    // Built before the first scene opens, so its frame hook is in place from the first frame.
    // Being a local here, it is destroyed before the engine it refers to.
    if (opt.autoplay > 0) autoplay = std::make_unique<Autoplay>(eng, opt.autoplay, opt.mode, opt.accuracy);

    std::unique_ptr<engine::InputScript> script;
    if (!opt.script.empty()) script = std::make_unique<engine::InputScript>(eng, opt.script);

    // A kill from the session or the terminal (handled from the first line of main) ends the frame in
    // progress; the stores close, their journals checkpointed, as the engine goes.
    if (engine::signals::quitRequested()) return 0;
    eng.openScene("MainScene");
    eng.run(opt.frames, opt.seconds);
    if (autoplay && autoplay->stuck()) return 1;
    // Tested after the run because the failure is found while playing; without this a headless run
    // would end with status 0 although no question could be shown.
    if (opt.headless && !DataBaseAccess::installFailure.empty()) {
        std::fprintf(stderr, "lumetto: the question pack cannot be installed: %s\n",
                     DataBaseAccess::installFailure.c_str());
        return 1;
    }
    if (const auto& faults = eng.prefs().writeFaults(); faults.count > 0) {
        // A last try for what was held back: a fault of the moment that passed lost nothing.
        eng.prefs().checkpoint();
        // Nothing left unsaved means the checkpoint wrote what had failed: 3 faults followed by a
        // good checkpoint give a warning and status 0. Anything still held back gives status 1.
        if (eng.prefs().unsaved() == 0) {
            engine::log::warn("settings store: " + std::to_string(faults.count) + " writes failed (" + faults.message +
                              "); all were written later");
            return 0;
        }
        std::fprintf(stderr, "lumetto: progress was not saved: %llu writes of the settings store failed (%s)\n",
                     static_cast<unsigned long long>(faults.count), faults.message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int runPlayer(const PlayerOptions& opt, const std::string& exePath) {
    // Comes before anything draws a random number, so generators made later, such as the one
    // Autoplay takes in its constructor, follow the seed.
    engine::random::setSeed(opt.seed);
    const std::optional<RunInputs> in = readInputs(opt, exePath);
    if (!in) return 2;
    int status = 0;
    std::unique_ptr<engine::Engine> eng = makeEngine(opt, in->packagePath, &status);
    // makeEngine has already printed any reason; status tells a failure from a quit that came
    // first.
    if (!eng) return status;
    if (!configure(*eng, opt, in->overrides)) return 2;
    return play(*eng, opt);
}
