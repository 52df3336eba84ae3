#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string lastDlError() {
    const char* e = dlerror();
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
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) error_ = soname_ + " has no function " + name + ": " + lastDlError();
    return p;
}

void libraryUnavailable(const char* feature, const std::string& why) {
    log::warn(std::string(feature) + ": " + why + "; " + feature + " is off");
}

}  // namespace engine
