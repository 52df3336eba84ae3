/*
 * Answers GET requests through libcurl or out of zip archives, and reports each ending as an
 * HttpResponse. get() classifies the URL and files a Request under a fresh id; web and file URLs
 * also get a Transfer attached to one shared multi handle. poll() advances the transfers, turns
 * finished ones into results, answers jar and refused URLs itself, then runs the callbacks.
 * settle() only drives transfers, so a poll() must follow it to deliver them. getBlocking() uses
 * the same classification and Transfer but bypasses the request table. HttpFetch wraps get() and
 * cancel() for a waiting sequence.
 */
#include "engine/io/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/core/Signals.h"
#include "engine/io/Zip.h"

namespace engine {

std::string HttpResponse::text() const { return std::string(body.begin(), body.end()); }

namespace {

constexpr std::string_view kJarPrefix = "jar:file://";

// Curl goes through a Transfer; Jar and Refused start nothing in get() and sit in the table until
// poll() answers them.
enum class Route { Curl, Jar, Refused };

struct Classified {
    Route route;
    std::string error;  // why a refused URL is refused
};

Classified classify(const std::string& url) {
    // A scheme needs a leading letter and something before the colon. "/a:b" has its colon at
    // index 2 but starts with a slash, so it is refused as not absolute.
    const size_t colon = url.find(':');
    const bool hasScheme = colon != std::string::npos && colon > 0 &&
                           std::isalpha(static_cast<unsigned char>(url[0])) &&
                           std::all_of(url.begin(), url.begin() + static_cast<long>(colon), [](char c) {
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                           });
    if (!hasScheme) return {Route::Refused, "not an absolute URL: '" + url + "'"};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "http" || scheme == "https" || scheme == "file") return {Route::Curl, {}};
    // The prefix is compared with the URL as written, not with the lowered scheme, so a jar URL
    // must be in lower case up to its path.
    if (scheme == "jar" && url.compare(0, kJarPrefix.size(), kJarPrefix) == 0) return {Route::Jar, {}};
    return {Route::Refused, "unsupported URL scheme '" + scheme + "' in '" + url + "'"};
}

// "scheme://host:port" of a URL, lower case; empty when it has none.
std::string hostOf(const std::string& url) {
    // Both sides of a redirect check go through here, so equality is textual: a change of scheme
    // counts as another host, and so does a default port spelled out on one side only.
    const size_t start = url.find("://");
    if (start == std::string::npos) return {};
    size_t end = url.find_first_of("/?#", start + 3);
    std::string host = url.substr(0, end == std::string::npos ? std::string::npos : end);
    if (const size_t at = host.rfind('@'); at != std::string::npos && at > start) host.erase(start + 3, at - start - 2);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return host;
}

// The outcome keeps its default, ConnectionError, and the status stays 0, so only the text has to
// be filled in.
HttpResponse connectionError(std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    return r;
}

// libcurl is opened on the first request that needs it: a start that fetches nothing never maps it
// and its two dozen libraries.
// clang-format off: one function a line (clang-format reflows this list differently on each pass)
#define LUMETTO_CURL_FUNCTIONS(X) \
    X(curl_global_init)           \
    X(curl_easy_init)             \
    X(curl_easy_setopt)           \
    X(curl_easy_getinfo)          \
    X(curl_easy_strerror)         \
    X(curl_easy_perform)          \
    X(curl_easy_cleanup)          \
    X(curl_multi_init)            \
    X(curl_multi_cleanup)         \
    X(curl_multi_add_handle)      \
    X(curl_multi_remove_handle)   \
    X(curl_multi_perform)         \
    X(curl_multi_info_read)       \
    X(curl_multi_poll)
// clang-format on

struct Curl {
    static constexpr const char* kFeature = "http";
    LUMETTO_LIBRARY_API(LUMETTO_CURL_FUNCTIONS)
    // Once per process, under loadLibraryApi's lock: curl_global_init is not thread-safe.
    bool start(SharedLibrary& lib) {
        return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK || lib.fail("curl_global_init failed");
    }
};

// One curl transfer's buffers; the easy handle points at it, so it must not move while running.
struct Transfer {
    std::string url;
    size_t maxBody = 0;
    std::vector<uint8_t> body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The limit is tested before appending, so body never outgrows maxBody. With a limit of 10 and
    // 8 bytes held, a piece of 2 still fits, but a piece of 3 is turned away whole and 8 bytes
    // remain.
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // aborts the transfer with CURLE_WRITE_ERROR
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }

    // The redirect target of the answer now arriving is checked before curl follows it: a request to
    // another host is never made.
    long hopStatus = 0;
    std::string refusedRedirect;

    // libcurl hands over one header line per call, for each response in a redirect chain.
    // Returning n means carry on, and any other count aborts the transfer.
    static size_t header(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.rfind("HTTP/", 0) == 0) {
            const size_t sp = line.find(' ');
            // For "HTTP/1.1 302 Found" the space is at index 8 and the three characters after it
            // give 302. Each new status line replaces hopStatus, so a Location header is judged by
            // the status of its own response.
            t->hopStatus = sp == std::string_view::npos ? 0 : std::atol(std::string(line.substr(sp + 1, 3)).c_str());
            return n;
        }
        // A Location header outside the 3xx range, as in a 201 answer, redirects nothing and is
        // let through. Nine is the length of "location:".
        if (t->hopStatus < 300 || t->hopStatus >= 400 || line.size() < 9) return n;
        std::string name(line.substr(0, 9));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (name != "location:") return n;
        std::string_view target = line.substr(9);
        while (!target.empty() && (target.front() == ' ' || target.front() == '\t')) target.remove_prefix(1);
        if (t->staysOnTheHost(std::string(target))) return n;
        t->refusedRedirect = std::string(target);
        return 0;  // aborts the transfer before the redirect is followed
    }

    // Compares with the URL first asked for rather than the current hop. That suffices because
    // each earlier hop had to pass the same test. A target starting with "//" names a host but no
    // scheme, so it borrows the scheme of url before the comparison.
    bool staysOnTheHost(const std::string& target) const {
        if (target.rfind("//", 0) == 0) return hostOf(url.substr(0, url.find(':') + 1) + target) == hostOf(url);
        // A scheme of its own (letters, digits, "+", "-", "." before a ':') makes the target absolute.
        const size_t colon = target.find(':');
        // A colon alone does not make a target absolute: in "page?u=x:y" the text before it holds
        // '?' and '=', which no scheme may contain, so it counts as a path.
        const bool absolute =
            colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(target[0])) &&
            std::all_of(target.begin(), target.begin() + long(colon),
                        [](unsigned char ch) { return std::isalnum(ch) || ch == '+' || ch == '-' || ch == '.'; });
        // Some URL parsers read a backslash as a slash, which could turn such a path into a host
        // name, so these targets are refused too.
        if (!absolute) return target.find('\\') == std::string::npos;  // a path on this host
        return hostOf(target) == hostOf(url);
    }

    // A quit asked for by a signal ends every transfer at once rather than at its time-out.
    static int progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // A nonzero return makes curl abort, and the transfer then reaches finish() as an ordinary
        // failure.
        return signals::quitRequested() ? 1 : 0;
    }

    // The caller owns the handle and must clean it up before this Transfer goes away: curl keeps
    // pointers to the object and to errorBuffer. Returns null when curl cannot create a handle.
    CURL* makeEasy(const Curl& c, const HttpClient::Options& opt) {
        CURL* easy = c.curl_easy_init();
        if (!easy) return nullptr;
        // The function is variadic, so the compiler converts nothing to the expected type: number
        // options need a real long (hence 1L) and the _LARGE ones a curl_off_t.
        const auto setopt = c.curl_easy_setopt;
        setopt(easy, CURLOPT_URL, url.c_str());
        setopt(easy, CURLOPT_PRIVATE, this);
        setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
        setopt(easy, CURLOPT_WRITEDATA, this);
        setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        setopt(easy, CURLOPT_NOSIGNAL, 1L);
        setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::header);
        setopt(easy, CURLOPT_HEADERDATA, this);
        setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
        // Curl calls the progress function only when this is 0; without it a quit would go
        // unnoticed during a transfer.
        setopt(easy, CURLOPT_NOPROGRESS, 0L);
        setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server must never be able to redirect us onto the local disk, nor from https to http.
        setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, url.rfind("https:", 0) == 0 ? "https" : "http,https");
        setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        setopt(easy, CURLOPT_MAXREDIRS, 5L);
        setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, opt.connectTimeoutMs);
        setopt(easy, CURLOPT_TIMEOUT_MS, opt.totalTimeoutMs);
        // Lets curl give up early when the server announces too large a size; write() catches
        // bodies whose size was not announced.
        setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
        setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        return easy;
    }

    // Needs the easy handle still alive, since it queries it, and may run only once per transfer
    // because it moves the body out. The early returns leave the outcome at ConnectionError.
    HttpResponse finish(const Curl& c, CURL* easy, CURLcode rc) {
        HttpResponse r;
        c.curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        // Counted before the body is moved away, and kept for failed transfers too, whose partial
        // body is not handed out.
        r.received = body.size();
        // Tested ahead of rc, because stopping in header() makes curl report a mere write error
        // that would hide the real reason.
        if (!refusedRedirect.empty()) {
            r.error = "GET " + url + ": redirected to another host (" + refusedRedirect + "); refused";
            return r;
        }
        if (rc != CURLE_OK) {
            const bool overLimit = tooLarge || rc == CURLE_FILESIZE_EXCEEDED;
            r.overLimit = overLimit;
            // errorBuffer holds curl's detailed message when there is one; if it is empty, the
            // general text for the code is used.
            r.error = "GET " + url + ": " +
                      (overLimit ? "response body larger than " + std::to_string(maxBody) + " bytes"
                                 : std::string(errorBuffer[0] ? errorBuffer : c.curl_easy_strerror(rc)));
            return r;
        }
        r.body = std::move(body);
        // A redirect is followed only within the host asked, and never from https down to http.
        char* landed = nullptr;
        // The string belongs to the easy handle, so it is used here and not kept.
        c.curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &landed);
        if (landed && hostOf(landed) != hostOf(url)) {
            r.outcome = HttpResponse::Outcome::ConnectionError;
            r.error = "GET " + url + ": redirected to another host (" + hostOf(landed) + "); refused";
            r.body.clear();
            return r;
        }
        // A file URL has no HTTP status and reports 0, which counts as success only for that
        // scheme. A 304 or 404 ends as HttpError with its body kept.
        if ((r.status >= 200 && r.status < 300) || (r.status == 0 && url.rfind("file:", 0) == 0)) {
            r.outcome = HttpResponse::Outcome::Success;
        } else {
            r.outcome = HttpResponse::Outcome::HttpError;
            r.error = "GET " + url + ": HTTP " + std::to_string(r.status);
        }
        return r;
    }
};

}  // namespace

struct HttpClient::Impl {
    // Lives in the table from get() until just before its callback runs, or until it is cancelled.
    // After get(), easy is set only while attached to multi, and transfer must outlast it.
    struct Request {
        Callback done;
        Route route = Route::Curl;
        std::string url;
        std::string refusal;
        size_t maxBody = 0;
        std::unique_ptr<Transfer> transfer;
        CURL* easy = nullptr;
        std::optional<HttpResponse> result;  // set once finished, delivered by poll()
    };

    std::string packagePath;
    Options opt;
    const Curl* curl = nullptr;  // loaded with the multi handle by the first request that needs it
    bool curlTried = false;
    CURLM* multi = nullptr;
    // Starts at 1, so that HttpFetch can use 0 for "no request made yet".
    uint64_t nextId = 1;
    // Ordered by id, so callbacks that become ready in the same poll() run in the order of their
    // get() calls.
    std::map<uint64_t, Request> requests;
    std::optional<ZipReader> package;  // opened on first use

    // Only a request that has an easy handle got there through a loaded curl.
    void detach(Request& r) {
        if (!r.easy) return;
        curl->curl_multi_remove_handle(multi, r.easy);
        curl->curl_easy_cleanup(r.easy);
        r.easy = nullptr;
    }

    // false when libcurl cannot be loaded (logged once by the loader) or will not start.
    bool ensureCurl() {
        if (!curlTried) {
            // Set before the attempt, so a failed load or start is final for this client and later
            // requests fail at once.
            curlTried = true;
            if (const Curl* c = loadLibraryApi<Curl>(opt.curlLibrary)) {
                multi = c->curl_multi_init();
                if (multi)
                    curl = c;
                else
                    log::warn("http: curl_multi_init failed; HTTP is off");
            }
        }
        return curl != nullptr;
    }

    std::string curlMissing(const std::string& url) const {
        return "GET " + url + ": HTTP is unavailable (" + opt.curlLibrary + " could not be loaded)";
    }

    // Local responses carry no HTTP status.
    HttpResponse readJar(const std::string& url, size_t maxBody) {
        const std::string_view rest = std::string_view(url).substr(kJarPrefix.size());
        const size_t bang = rest.find("!/");
        if (bang == std::string_view::npos) return connectionError("malformed jar URL (no \"!/\"): '" + url + "'");
        const std::string zipPath(rest.substr(0, bang));
        const std::string entry(rest.substr(bang + 2));

        std::string error;
        std::optional<ZipReader> other;
        const ZipReader* zip = nullptr;
        // Compared as text: another spelling of the package's path opens the archive afresh for
        // that one read.
        if (!packagePath.empty() && zipPath == packagePath) {
            if (!package) {
                // A failed open leaves package empty, so the next request for it tries again.
                auto opened = ZipReader::open(zipPath);
                if (opened)
                    package = std::move(*opened);
                else
                    error = opened.error();
            }
            zip = package ? &*package : nullptr;
        } else {
            auto opened = ZipReader::open(zipPath);
            if (opened)
                other = std::move(*opened);
            else
                error = opened.error();
            zip = other ? &*other : nullptr;
        }
        if (!zip) return connectionError("GET " + url + ": " + error);
        if (!zip->has(entry)) return connectionError("GET " + url + ": no entry '" + entry + "' in '" + zipPath + "'");
        auto data = zip->read(entry);
        if (!data) return connectionError("GET " + url + ": cannot read entry '" + entry + "' (damaged archive)");
        // The entry is already unpacked in memory at this point; the limit governs what is handed
        // out.
        if (data->size() > maxBody) {
            HttpResponse r =
                connectionError("GET " + url + ": response body larger than " + std::to_string(maxBody) + " bytes");
            r.overLimit = true;
            return r;
        }
        HttpResponse r;
        r.outcome = HttpResponse::Outcome::Success;
        r.body = std::move(*data);
        return r;
    }
};

HttpClient::HttpClient(std::string packagePath, Options opt) : impl_(std::make_unique<Impl>()) {
    impl_->packagePath = std::move(packagePath);
    impl_->opt = std::move(opt);
}

HttpClient::~HttpClient() {
    // Without curl there are no handles to release. Otherwise the easy handles must leave the
    // multi handle before it is cleaned up, and the Transfers they point at are freed later with
    // impl_. Outstanding callbacks are dropped without being called.
    if (!impl_->curl) return;
    for (auto& [id, r] : impl_->requests) impl_->detach(r);
    impl_->curl->curl_multi_cleanup(impl_->multi);
}

uint64_t HttpClient::get(const std::string& url, Callback done, size_t maxBytes) {
    const uint64_t id = impl_->nextId++;
    Impl::Request& r = impl_->requests[id];
    r.done = std::move(done);
    r.url = url;
    Classified c = classify(url);
    r.route = c.route;
    r.refusal = std::move(c.error);
    // A request can lower the client's limit but not raise it: with a client limit of 32 MiB,
    // asking for 64 gives 32 and asking for 1 gives 1.
    r.maxBody = maxBytes ? std::min(maxBytes, impl_->opt.maxBodyBytes) : impl_->opt.maxBodyBytes;
    if (r.route != Route::Curl) return id;  // answered by the next poll()
    if (!impl_->ensureCurl()) {
        r.result = connectionError(impl_->curlMissing(url));
        return id;
    }

    const Curl& api = *impl_->curl;
    r.transfer = std::make_unique<Transfer>();
    r.transfer->url = url;
    r.transfer->maxBody = r.maxBody;
    r.easy = r.transfer->makeEasy(api, impl_->opt);
    if (!r.easy || api.curl_multi_add_handle(impl_->multi, r.easy) != CURLM_OK) {
        // The handle never joined multi, so it is cleaned up directly instead of through detach().
        // Clearing easy then keeps later detach() calls from touching it.
        if (r.easy) api.curl_easy_cleanup(r.easy);
        r.easy = nullptr;
        r.result = connectionError("GET " + url + ": cannot start transfer");
    }
    return id;
}

void HttpClient::cancel(uint64_t id) {
    auto it = impl_->requests.find(id);
    if (it == impl_->requests.end()) return;
    impl_->detach(it->second);
    impl_->requests.erase(it);
}

void HttpClient::poll() {
    if (const Curl* c = impl_->curl) {
        int running = 0;
        c->curl_multi_perform(impl_->multi, &running);
        int queued = 0;
        while (CURLMsg* msg = c->curl_multi_info_read(impl_->multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            for (auto& [id, r] : impl_->requests) {
                if (r.easy != msg->easy_handle) continue;
                // The result code must be read before detach(), because removing the handle
                // invalidates msg. The Transfer goes last, once curl no longer points into it.
                r.result = r.transfer->finish(*c, r.easy, msg->data.result);
                impl_->detach(r);
                r.transfer.reset();
                break;
            }
        }
    }

    // Ids are gathered first, since callbacks may change the table while it would be walked.
    // Requests they add wait for the next poll().
    std::vector<uint64_t> ready;
    for (auto& [id, r] : impl_->requests) {
        if (!r.result && r.route == Route::Jar) r.result = impl_->readJar(r.url, r.maxBody);
        if (!r.result && r.route == Route::Refused) r.result = connectionError(r.refusal);
        if (r.result) ready.push_back(id);
    }
    // Callbacks may get() or cancel(), so each request is looked up again before its callback runs.
    for (uint64_t id : ready) {
        auto it = impl_->requests.find(id);
        if (it == impl_->requests.end()) continue;
        Callback done = std::move(it->second.done);
        HttpResponse result = std::move(*it->second.result);
        // Erased before the callback runs, so pending() no longer counts it and a cancel() of its
        // own id does nothing.
        impl_->requests.erase(it);
        if (done) done(result);
    }
}

void HttpClient::settle() {
    const Curl* c = impl_->curl;
    if (!c) return;  // nothing can be in flight
    // curl enforces each transfer's own time-out; the deadline only guards against a stuck handle.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(impl_->opt.connectTimeoutMs + impl_->opt.totalTimeoutMs + 1000);
    while (std::chrono::steady_clock::now() < deadline && !signals::quitRequested()) {
        int running = 0;
        c->curl_multi_perform(impl_->multi, &running);
        // Finished transfers keep their messages queued in the multi handle, where poll() picks
        // them up.
        if (running == 0) return;
        // Sleeps until there is socket activity, but 50 ms at most, so that a quit or the deadline
        // is noticed soon.
        c->curl_multi_poll(impl_->multi, nullptr, 0, 50, nullptr);
    }
}

size_t HttpClient::pending() const { return impl_->requests.size(); }

void HttpClient::setTimeout(long totalMs) { impl_->opt.totalTimeoutMs = totalMs; }

HttpResponse HttpClient::getBlocking(const std::string& url) {
    Classified c = classify(url);
    if (c.route == Route::Refused) return connectionError(c.error);
    if (c.route == Route::Jar) return impl_->readJar(url, impl_->opt.maxBodyBytes);
    if (!impl_->ensureCurl()) return connectionError(impl_->curlMissing(url));

    const Curl& api = *impl_->curl;
    // Can live on the stack because curl_easy_perform returns only when the transfer is over, and
    // the handle is cleaned up before t goes out of scope.
    Transfer t;
    t.url = url;
    t.maxBody = impl_->opt.maxBodyBytes;
    CURL* easy = t.makeEasy(api, impl_->opt);
    if (!easy) return connectionError("GET " + url + ": cannot start transfer");
    const CURLcode rc = api.curl_easy_perform(easy);
    HttpResponse r = t.finish(api, easy, rc);
    api.curl_easy_cleanup(easy);
    return r;
}

HttpFetch::~HttpFetch() {
    // Once done is set, the table has already dropped the request, so only an unanswered one needs
    // cancelling.
    if (id_ && !state_->done) client_.cancel(id_);
}

void HttpFetch::await_suspend(Task::Handle h) {
    // The callback holds its own reference to the state, so it does not depend on this object's
    // address or lifetime.
    std::shared_ptr<State> st = state_;
    id_ = client_.get(
        url_,
        [st](const HttpResponse& r) {
            st->response = r;
            st->done = true;
        },
        maxBytes_);
    // The flag is the wait's signal: it turns true inside poll(), which runs just before the sequences.
    std::shared_ptr<const bool> signal(st, &st->done);
    // The signal points at the flag but shares ownership of the whole State, which keeps the flag
    // valid for as long as it is watched.
    waitSignal(std::move(signal)).await_suspend(h);
}

}  // namespace engine
