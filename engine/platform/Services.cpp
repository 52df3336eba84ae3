/*
 * Opens links through xdg-open or just logs them, and turns locale codes into English language
 * names. The system language comes from the environment variables, whose value goes through the
 * same code lookup.
 */
#include "engine/platform/Services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

void DesktopUrlOpener::open(const std::string& url) {
    // xdg-open gets the URL as one argv entry: no shell ever sees it.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // Returns an error number instead of setting errno, and searches PATH for the program. The
    // cast only satisfies the char* const* parameter type.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        log::warn("url: cannot start xdg-open for " + url);
        return;
    }
    // The opener returns at once; a waiting thread reaps the child whenever it ends, so none is left a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends, so only EINTR retries; any other
        // error ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void LogUrlOpener::open(const std::string& url) { log::info("url: open " + url); }

std::string languageNameForCode(const std::string& code) {
    static const std::map<std::string, std::string> names = {
        {"en", "English"},       {"es", "Spanish"},   {"fr", "French"},       {"de", "German"},
        {"ca", "Catalan"},       {"it", "Italian"},   {"pt", "Portuguese"},   {"nl", "Dutch"},
        {"hu", "Hungarian"},     {"ru", "Russian"},   {"ro", "Romanian"},     {"pl", "Polish"},
        {"th", "Thai"},          {"no", "Norwegian"}, {"nb", "Norwegian"},    {"nn", "Norwegian"},
        {"ja", "Japanese"},      {"zh", "Chinese"},   {"ko", "Korean"},       {"sv", "Swedish"},
        {"da", "Danish"},        {"fi", "Finnish"},   {"cs", "Czech"},        {"el", "Greek"},
        {"tr", "Turkish"},       {"ar", "Arabic"},    {"he", "Hebrew"},       {"uk", "Ukrainian"},
        {"bg", "Bulgarian"},     {"eu", "Basque"},    {"sk", "Slovak"},       {"id", "Indonesian"},
        {"vi", "Vietnamese"},    {"af", "Afrikaans"}, {"be", "Belarusian"},   {"et", "Estonian"},
        {"fo", "Faroese"},       {"is", "Icelandic"}, {"lv", "Latvian"},      {"lt", "Lithuanian"},
        {"sr", "SerboCroatian"}, {"sl", "Slovenian"}, {"hr", "SerboCroatian"}};
    // Two letters suffice for full locales: "fr_FR.UTF-8" becomes "fr" and gives "French". An
    // empty code stays empty and gives "Unknown".
    std::string c = code.substr(0, 2);
    // The cast matters because tolower is undefined for negative char values.
    for (auto& ch : c) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    auto it = names.find(c);
    return it == names.end() ? "Unknown" : it->second;
}

std::string systemLanguageFromEnvironment() {
    // The first variable that is set and not empty decides, even if its language is unknown; later
    // ones are then not consulted.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s = v;
        // The "C." prefix covers values such as "C.UTF-8", which would otherwise be cut to "c."
        // and give "Unknown".
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "English";
        return languageNameForCode(s);
    }
    return "English";
}

}  // namespace engine
