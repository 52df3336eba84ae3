/*
 * Finds a library's functions by name in one of two ways: through dlopen and dlsym, or in the
 * browser build through a registry that provide fills. Either way a failed open leaves handle_
 * null with the reason in error_, and symbol then returns null without touching that reason.
 */
#include "engine/core/SharedLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/core/Log.h"

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
std::map<std::string, std::map<std::string, void*>>& linkedLibraries() {
    static std::map<std::string, std::map<std::string, void*>> libs;
    return libs;
}
}  // namespace

void SharedLibrary::provide(const std::string& soname, std::map<std::string, void*> functions) {
    linkedLibraries()[soname] = std::move(functions);
}

SharedLibrary::SharedLibrary(std::string soname) : soname_(std::move(soname)) {
    // provide must have run for this soname by now. handle_ points at the entry itself, which
    // std::map keeps in place while others are added.
    auto it = linkedLibraries().find(soname_);
    if (it != linkedLibraries().end())
        handle_ = &it->second;
    else
        error_ = "cannot load " + soname_ + ": the browser build does not link it";
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    const auto& functions = *static_cast<const std::map<std::string, void*>*>(handle_);
    auto it = functions.find(name);
    if (it == functions.end()) {
        error_ = soname_ + " has no function " + name;
        return nullptr;
    }
    return it->second;
}
#else
namespace {
std::string lastDlError() {
    const char* e = dlerror();
    // dlerror returns null when no error is pending, and a std::string cannot be built from null.
    return e ? e : "unknown error";
}
}  // namespace

SharedLibrary::SharedLibrary(std::string soname) : soname_(std::move(soname)) {
    // Every symbol resolved now, as SDL opens its own: a library whose dependencies are broken fails
    // here with the reason, not later inside a call.
    handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = "cannot load " + soname_ + ": " + lastDlError();
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    // Clears any older error, so the text read after a failed dlsym belongs to this lookup.
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) error_ = soname_ + " has no function " + name + ": " + lastDlError();
    return p;
}
#endif

void libraryUnavailable(const char* feature, const std::string& why) {
    log::warn(std::string(feature) + ": " + why + "; " + feature + " is off");
}

}  // namespace engine
