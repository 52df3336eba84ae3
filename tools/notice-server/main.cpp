// The maker's notice server: answers the game's notice poll from a small JSON file, serves the notice
// images and the more-games list. The file is read again whenever it changes, so publishing a notice
// is editing the file.
#include <httplib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: lumetto-notice-server --notices FILE [options]\n"
    "  --notices FILE     the notices, JSON (see the README, \"Running the notice server\")\n"
    "  --images DIR       the folder of notice images, served under /img/\n"
    "  --moregames DIR    the folder holding games.txt and img/, served under /APPS/RADOZUROZ/moregames/\n"
    "  --host ADDR        the address to listen on (default 127.0.0.1)\n"
    "  --port N           the port (default 8080; 0 picks a free one)\n"
    "  --path PATH        the notice endpoint (default /notification)\n"
    "  --log FILE         also append every request line to FILE\n";

// The values stay text because answer() sends each of them in quotes. loadNotices checks that type
// reads as a number from 1 to 7 but stores it as text too.
struct Notice {
    std::string language;  // a language code, or "*" for every language
    std::string id, type, package, message, image;
};

// Characters that would break the one-line answer or the game's stored copy of it.
std::string unsafeIn(const std::string& v) {
    // answer() pastes the values between quotes without escaping them, so a quote or backslash has
    // to be refused here. The result completes the message "a value holds ..."; an empty one means
    // nothing was found.
    if (v.find('"') != std::string::npos) return "a double quote";
    if (v.find(';') != std::string::npos) return "a semicolon";
    if (v.find('\\') != std::string::npos) return "a backslash";
    // The bytes are read as unsigned: as signed chars, the UTF-8 bytes of accented letters would
    // be negative and count as control characters.
    for (unsigned char c : v)
        if (c < 0x20) return "a line break or control character";
    return "";
}

// A plain file name: no folders, no leading dot.
bool plainName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..".
    if (name.empty() || name[0] == '.' || name.size() > 200) return false;
    // Neither slash nor backslash is in the allowed set, so a name that passes cannot lead out of
    // the folder serveFile joins it to.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

// The game opens a link only when it is one http or https address with no blanks in it.
bool webLink(const std::string& url) {
    std::string head;
    for (char c : url.substr(0, 8)) head += char(std::tolower(static_cast<unsigned char>(c)));
    // rest is the length of the scheme: 7, 8, or 0 when neither matches. An address of exactly
    // that length has nothing after the scheme and is refused.
    const size_t rest = head.rfind("http://", 0) == 0 ? 7 : head.rfind("https://", 0) == 0 ? 8 : 0;
    if (rest == 0 || url.size() == rest) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Gives "" for a missing or null key, so the caller decides which fields are required. A whole
// number and its text form come out alike: 7 and "7" both give "7". Other kinds, such as true or
// 1.5, throw, and loadNotices then drops that one notice.
std::string text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return "";
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is neither text nor a whole number");
    return it->get<std::string>();
}

// Reads the notices file; a notice with a fault is left out with a message naming it.
std::vector<Notice> loadNotices(const fs::path& file, std::ostream& log) {
    // Each early return hands back this empty list, which pick() turns into a null pointer and
    // answer() into "[]".
    std::vector<Notice> out;
    std::ifstream in(file);
    if (!in) {
        log << "notices: cannot read " << file << "; answering with no notice\n";
        return out;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        log << "notices: " << file << " is not valid JSON (" << e.what() << "); answering with no notice\n";
        return out;
    }
    // Anything but an object with "notices" becomes a null value here, so the single array test
    // below covers a wrong document and a wrong list alike.
    const nlohmann::json list = doc.is_object() && doc.contains("notices") ? doc["notices"] : nlohmann::json();
    if (!list.is_array()) {
        log << "notices: " << file << " has no \"notices\" list; answering with no notice\n";
        return out;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& o = list[i];
        // The try sits inside the loop so that a faulty notice costs only itself; the ones after
        // it are still read.
        try {
            if (!o.is_object()) throw std::runtime_error("not an object");
            Notice n{text(o, "language"), text(o, "id"),      text(o, "type"),
                     text(o, "package"),  text(o, "message"), text(o, "image")};
            // A notice that names no language is meant for all of them.
            if (n.language.empty()) n.language = "*";
            if (n.id.empty()) throw std::runtime_error("no \"id\"");
            int type = 0;
            try {
                size_t used = 0;
                // stoi stops at the first character that is not a digit and puts the count it read
                // in used. "7x" gives 7 with used 1 against a size of 2, so it is refused. Missing
                // text and numbers too large for an int throw inside stoi and end in the same
                // message.
                type = std::stoi(n.type, &used);
                if (used != n.type.size()) throw std::invalid_argument("x");
            } catch (const std::exception&) {
                throw std::runtime_error("\"type\" is not a number from 1 to 7");
            }
            if (type < 1 || type > 7) throw std::runtime_error("\"type\" is not a number from 1 to 7");
            if (type == 7) {
                const size_t at = n.message.find(": ");
                if (at == std::string::npos)
                    throw std::runtime_error("a link notice's \"message\" is a title, \": \" and the address");
                // The game splits the message at every ": ": a second one would cut the address.
                if (n.message.find(": ", at + 2) != std::string::npos)
                    throw std::runtime_error("a link notice's \"message\" holds a second \": \"");
                if (!webLink(n.message.substr(at + 2)))
                    throw std::runtime_error("a link notice's address is not an http or https address");
            }
            // The game asks for the image under the image address: a name, never a path.
            if (!n.image.empty() && !plainName(n.image)) throw std::runtime_error("\"image\" is not a plain file name");
            // The game cuts a link notice's message at every '#', so an address fragment would break it.
            if (type == 7 && n.message.find('#') != std::string::npos)
                throw std::runtime_error("a link notice's \"message\" holds a \"#\"");
            for (const std::string* v : {&n.language, &n.id, &n.package, &n.message, &n.image})
                if (std::string why = unsafeIn(*v); !why.empty()) throw std::runtime_error("a value holds " + why);
            // The order of the file is kept, and pick() depends on it when several notices fit.
            out.push_back(std::move(n));
        } catch (const std::exception& e) {
            log << "notices: notice " << i + 1 << " in " << file << " left out: " << e.what() << "\n";
        }
    }
    return out;
}

// The answer the game parses: the six values, quoted, separated by commas, no blanks; "[]" for none.
std::string answer(const Notice* n) {
    // A notice with id 5, type 2, message Hi and no package or image gives
    // ["5","2","","Hi","",""]. The sixth value is always empty.
    if (!n) return "[]";
    return "[\"" + n->id + "\",\"" + n->type + "\",\"" + n->package + "\",\"" + n->message + "\",\"" + n->image +
           "\",\"\"]";
}

// An exact language match wins wherever it stands in the list; otherwise the first "*" notice is
// taken, or null if there is none. An empty language matches no loaded notice exactly, since
// loadNotices turns it into "*". The pointer leads into the given vector and is valid only as long
// as that is.
const Notice* pick(const std::vector<Notice>& notices, const std::string& language) {
    const Notice* any = nullptr;
    for (const Notice& n : notices) {
        if (n.language == language) return &n;
        if (n.language == "*" && !any) any = &n;
    }
    return any;
}

const char* contentType(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

void serveFile(const fs::path& dir, const std::string& name, httplib::Response& res) {
    std::error_code ec;
    const fs::path p = dir / name;
    // An empty dir means the option was not given. The name is checked before the disk is touched,
    // and the ec form makes a missing file a plain false instead of an exception.
    if (dir.empty() || !plainName(name) || !fs::is_regular_file(p, ec)) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
    }
    // The file is read whole on each request, so a replaced image is served without a restart.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    res.set_content(s.str(), contentType(p));
}

// A signal handler gets nothing but the signal number, so it reaches the server through this
// pointer. It is null until main has bound the port.
httplib::Server* running = nullptr;
void stop(int) {
    if (running) running->stop();
}

}  // namespace

int main(int argc, char** argv) {
    std::string noticesFile, imagesDir, moreGamesDir, host = "127.0.0.1", path = "/notification", logFile;
    int port = 8080;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value, so the loop's own ++i goes on to the next option. An option at
        // the end of the line ends the program with 2.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lumetto-notice-server: %s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            out = argv[++i];
        };
        std::string v;
        if (a == "--notices")
            value(noticesFile);
        else if (a == "--images")
            value(imagesDir);
        else if (a == "--moregames")
            value(moreGamesDir);
        else if (a == "--host")
            value(host);
        else if (a == "--path")
            value(path);
        else if (a == "--log")
            value(logFile);
        else if (a == "--port") {
            value(v);
            char* end = nullptr;
            const long p = std::strtol(v.c_str(), &end, 10);
            // A leftover character at end refuses "80a". Empty text needs its own test because
            // strtol would give 0 for it, which is the valid request for a free port.
            if (v.empty() || *end || p < 0 || p > 65535) {
                std::fprintf(stderr, "lumetto-notice-server: --port needs a number from 0 to 65535\n");
                return 2;
            }
            port = int(p);
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "lumetto-notice-server: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (noticesFile.empty() || path.empty() || path[0] != '/') {
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::mutex mutex;  // the notices, the cache key and the log
    std::vector<Notice> notices;
    std::optional<fs::file_time_type> loadedAt;
    std::ofstream requestLog;
    if (!logFile.empty()) requestLog.open(logFile, std::ios::app);

    // httplib runs handlers on several threads, hence the lock. The list is returned as a copy, so
    // a request can go on using it while another thread reloads.
    auto current = [&]() -> std::vector<Notice> {
        std::lock_guard<std::mutex> lock(mutex);
        std::error_code ec;
        // Taken before the file is read: a change made during the load leaves a newer time on the
        // file, and the next poll reads it again.
        const auto t = fs::last_write_time(noticesFile, ec);
        // Any difference counts, so putting back an older file reloads too. If the time cannot be
        // read, loadedAt is cleared and each poll tries again until the file is there. A faulty
        // file is reported once per change, not once per poll.
        if (ec || !loadedAt || *loadedAt != t) {
            notices = loadNotices(noticesFile, std::cerr);
            if (!ec)
                loadedAt = t;
            else
                loadedAt.reset();
        }
        return notices;
    };

    httplib::Server svr;
    // The web build is served from another origin and polls from the browser.
    svr.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    svr.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
        std::string line = req.method + " " + req.target + " " + std::to_string(res.status);
        // The same mutex keeps lines from different threads whole. It is not recursive, so this
        // must not run while current() holds it.
        std::lock_guard<std::mutex> lock(mutex);
        std::cout << line << std::endl;
        if (requestLog) requestLog << line << std::endl;
    });
    svr.Get(path, [&](const httplib::Request& req, httplib::Response& res) {
        // This local copy must outlive the answer() call, as pick() returns a pointer into it.
        const std::vector<Notice> list = current();
        res.set_content(answer(pick(list, req.get_param_value("language"))), "application/json; charset=utf-8");
    });
    svr.Get(R"(/img/([^/]+))",
            [&](const httplib::Request& req, httplib::Response& res) { serveFile(imagesDir, req.matches[1], res); });
    svr.Get(R"(/APPS/RADOZUROZ/moregames/games\.txt)",
            [&](const httplib::Request&, httplib::Response& res) { serveFile(moreGamesDir, "games.txt", res); });
    svr.Get(R"(/APPS/RADOZUROZ/moregames/img/([^/]+))", [&](const httplib::Request& req, httplib::Response& res) {
        // An unset folder has to stay empty for serveFile to answer 404. Joining "" and "img"
        // would give the relative folder "img" under the working directory.
        serveFile(moreGamesDir.empty() ? "" : (fs::path(moreGamesDir) / "img").string(), req.matches[1], res);
    });

    current();  // reports a faulty file at once
    // Binding is separate from listening so that the real port is known and can be printed, even
    // when 0 asked for any free one. Both ways of binding end in -1 on failure.
    const int bound = port == 0 ? svr.bind_to_any_port(host) : (svr.bind_to_port(host, port) ? port : -1);
    if (bound < 0) {
        std::fprintf(stderr, "lumetto-notice-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    // Set before the handlers are installed, so stop() finds the server from the first signal on.
    running = &svr;
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    std::cout << "listening on http://" << host << ":" << bound << path << std::endl;
    // Blocks until stop() is called. The handlers hold main's locals by reference, which therefore
    // stay alive while requests are served.
    svr.listen_after_bind();
    return 0;
}
