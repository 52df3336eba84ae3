#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

// A shared library opened by its soname when a feature first needs it, so that what the first frame
// never uses costs the start nothing. A library stays loaded for the life of the process: those with
// threads or exit handlers of their own (espeak-ng, libcurl) cannot be unloaded safely.
class SharedLibrary {
public:
    explicit SharedLibrary(std::string soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& soname() const { return soname_; }
    // Why the library or the last symbol asked for is missing, naming the library.
    const std::string& error() const { return error_; }
    // nullptr (and error()) when not loaded or without that symbol.
    void* symbol(const char* name);
    template <class F>
    bool bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(symbol(name));
        return fn != nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The browser loads no libraries at run time: one linked in names its functions here, by soname.
    static void provide(const std::string& soname, std::map<std::string, void*> functions);
#endif
    // For an Api's own start-up step that fails after its functions were found.
    bool fail(std::string why) {
        error_ = soname_ + ": " + std::move(why);
        return false;
    }

private:
    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

// The warning loadLibraryApi writes: "<feature>: <why>; <feature> is off".
void libraryUnavailable(const char* feature, const std::string& why);

// A library's table of typed functions, loaded once per soname for the life of the process.
// Api has `static constexpr const char* kFeature` (for the log line), `bool bind(SharedLibrary&)`,
// which resolves every function (LUMETTO_LIBRARY_API writes it), and may have `bool
// start(SharedLibrary&)` for the library's own once-per-process set-up. A missing library or function
// gives one warning naming the soname and why, and nullptr for every later call too, so that the
// feature can fall back.
template <class Api>
const Api* loadLibraryApi(const std::string& soname) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Api>> tables;  // nullptr: tried and failed
    std::lock_guard<std::mutex> lock(mutex);
    auto it = tables.find(soname);
    if (it == tables.end()) {
        SharedLibrary lib(soname);
        auto api = std::make_unique<Api>();
        bool ok = lib.loaded() && api->bind(lib);
        if constexpr (requires { api->start(lib); }) ok = ok && api->start(lib);
        if (!ok) {
            libraryUnavailable(Api::kFeature, lib.error());
            api.reset();
        }
        it = tables.emplace(soname, std::move(api)).first;
    }
    return it->second.get();
}

}  // namespace engine

// Inside an Api struct: one member per function, typed from the library's own header (the prototype
// of `::f`), and the bind() that resolves them all. LIST(X) calls X(f) for each function name.
#define LUMETTO_LIBRARY_FUNCTION(f) decltype(&::f) f = nullptr;
#define LUMETTO_LIBRARY_BIND(f) &&lib.bind(f, #f)
#define LUMETTO_LIBRARY_API(LIST)  \
    LIST(LUMETTO_LIBRARY_FUNCTION) \
    bool bind(::engine::SharedLibrary& lib) { return true LIST(LUMETTO_LIBRARY_BIND); }
