/*
 * Imitates Android calls in memory: each call appends a readable line to steps, then returns a
 * result or throws JavaException. A handle is an index into labels_ and isClass_, which grow
 * together, with slot 0 kept for null. For a method call, answer picks the result, trying the
 * scripted answers before the built-in ones; callStatic checks its handle and then goes through
 * call. Handles are not freed or reused, so a label stays valid as long as the bridge.
 */
#include "engine/platform/AndroidBridge.h"

namespace engine {

// Works byte by byte, which leaves UTF-8 intact because the bytes of its multibyte characters
// never equal these ASCII ones. The text a"b comes out as "a\"b".
std::string recordedText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

RecordingAndroidBridge::RecordingAndroidBridge() {
    const std::string intent = "android.content.Intent.";
    // The keys must have the form getStaticString looks up: class label, dot, field.
    staticStrings = {{intent + "ACTION_SEND", "android.intent.action.SEND"},
                     {intent + "EXTRA_TEXT", "android.intent.extra.TEXT"},
                     {intent + "EXTRA_STREAM", "android.intent.extra.STREAM"},
                     {intent + "EXTRA_SUBJECT", "android.intent.extra.SUBJECT"}};
}

JavaRef RecordingAndroidBridge::makeObject(const std::string& kind) {
    // A new kind counts from 0, so its first object gets 1. On a fresh bridge, where only null has
    // a slot, the first Intent becomes Intent#1 with id 1.
    labels_.push_back(kind + "#" + std::to_string(++counts_[kind]));
    isClass_.push_back(false);
    return JavaRef{labels_.size() - 1};
}

std::string RecordingAndroidBridge::label(JavaRef ref) const {
    return ref.id < labels_.size() ? labels_[ref.id] : "invalid#" + std::to_string(ref.id);
}

std::string RecordingAndroidBridge::argsText(const std::vector<JavaArg>& args) const {
    std::string out;
    for (const auto& a : args) {
        // An empty string still adds its two quotes, so the separator after it is kept.
        if (!out.empty()) out += ", ";
        if (auto* s = std::get_if<std::string>(&a))
            out += recordedText(*s);
        else
            out += label(std::get<JavaRef>(a));
    }
    return out;
}

JavaRef RecordingAndroidBridge::findClass(const std::string& className) {
    steps.push_back("class " + className);
    // A class keeps one handle however often it is looked up, though each lookup adds a step.
    auto [it, added] = classes_.try_emplace(className);
    if (added) {
        labels_.push_back(className);
        isClass_.push_back(true);
        it->second = JavaRef{labels_.size() - 1};
    }
    return it->second;
}

std::string RecordingAndroidBridge::getStaticString(JavaRef cls, const std::string& field) {
    const std::string name = label(cls) + "." + field;
    steps.push_back("static " + name);
    auto it = staticStrings.find(name);
    if (it == staticStrings.end()) throw JavaException("java.lang.NoSuchFieldError: " + field);
    return it->second;
}

JavaRef RecordingAndroidBridge::getStaticObject(JavaRef cls, const std::string& field) {
    const std::string name = label(cls) + "." + field;
    if (label(cls) != playerClass || field != "currentActivity") {
        steps.push_back("static " + name + " -> throws");
        throw JavaException("java.lang.NoSuchFieldError: " + field);
    }
    auto [it, added] = staticObjects_.try_emplace(name);
    if (added) it->second = makeObject("Activity");
    steps.push_back("static " + name + " -> " + label(it->second));
    return it->second;
}

JavaRef RecordingAndroidBridge::newObject(const std::string& className, const std::vector<JavaArg>& args) {
    const auto dot = className.rfind('.');
    // The object is made before the line is written, because the line ends with its number:
    // android.content.Intent is cut to Intent and shown as Intent#1.
    JavaRef obj = makeObject(dot == std::string::npos ? className : className.substr(dot + 1));
    steps.push_back("new " + className + (args.empty() ? "" : "(" + argsText(args) + ")") + " -> " + label(obj));
    return obj;
}

JavaRef RecordingAndroidBridge::answer(const std::string& method, const std::vector<JavaArg>& args) {
    if (auto it = answers.find(method); it != answers.end()) return it->second(*this, args);
    if (method == "getPackageManager") return makeObject("PackageManager");
    if (method == "parse") return makeObject("Uri");
    if (method == "getLaunchIntentForPackage") {
        auto* pkg = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        // No argument, a handle instead of a string, or a package not in the set gives null.
        return pkg && installedPackages.count(*pkg) ? makeObject("Intent") : JavaRef{};
    }
    return JavaRef{};
}

JavaRef RecordingAndroidBridge::call(JavaRef object, const std::string& method, const std::vector<JavaArg>& args) {
    const std::string line = "call " + label(object) + "." + method + "(" + argsText(args) + ")";
    if (!object) {
        steps.push_back(line + " -> throws");
        throw JavaException("java.lang.NullPointerException");
    }
    try {
        JavaRef result = answer(method, args);
        // Added only after answer returns, since it needs the result's label; steps recorded by a
        // scripted answer itself therefore come first.
        steps.push_back(result ? line + " -> " + label(result) : line);
        return result;
    } catch (const JavaException&) {
        steps.push_back(line + " -> throws");
        throw;
    }
}

JavaRef RecordingAndroidBridge::callStatic(JavaRef cls, const std::string& method, const std::vector<JavaArg>& args) {
    // Null is refused here too, as slot 0 is not a class. The size test must come first to keep
    // the index in range.
    if (cls.id >= isClass_.size() || !isClass_[cls.id]) {
        steps.push_back("call " + label(cls) + "." + method + "(" + argsText(args) + ") -> throws");
        throw JavaException("java.lang.IllegalArgumentException: not a class");
    }
    return call(cls, method, args);
}

}  // namespace engine
