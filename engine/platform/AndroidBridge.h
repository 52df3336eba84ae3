#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A Java class or object held by the bridge. The empty handle is Java's null.
struct JavaRef {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const JavaRef&) const = default;
};

// An argument of a Java call: a string or an object.
using JavaArg = std::variant<std::string, JavaRef>;

// A Java exception thrown by a bridged call; what() is the exception's message.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The few Java calls the game makes on Android (share intents, the package manager). Every call may
// throw JavaException.
class AndroidBridge {
public:
    // The engine's Android activity class; its static field "currentActivity" is the running activity.
    static inline const std::string playerClass = "org.lumetto.engine.PlayerActivity";

    virtual ~AndroidBridge() = default;
    virtual JavaRef findClass(const std::string& className) = 0;
    virtual std::string getStaticString(JavaRef cls, const std::string& field) = 0;
    virtual JavaRef getStaticObject(JavaRef cls, const std::string& field) = 0;
    virtual JavaRef newObject(const std::string& className, const std::vector<JavaArg>& args = {}) = 0;
    // An instance method; a void method or a null result gives the empty handle.
    virtual JavaRef call(JavaRef object, const std::string& method, const std::vector<JavaArg>& args = {}) = 0;
    virtual JavaRef callStatic(JavaRef cls, const std::string& method, const std::vector<JavaArg>& args = {}) = 0;
};

// s in double quotes with backslashes, quotes and line breaks escaped: how the recording fakes show texts.
std::string recordedText(const std::string& s);

// The desktop's stand-in: writes each step as a readable line and answers like Android would.
//   class android.content.Intent
//   new android.content.Intent -> Intent#1
//   static android.content.Intent.ACTION_SEND
//   call Intent#1.setAction("android.intent.action.SEND")
//   call PackageManager#1.getLaunchIntentForPackage("com.zorvan.other") -> Intent#2
class RecordingAndroidBridge : public AndroidBridge {
public:
    // Scripted result of a method, by method name; it may throw JavaException.
    using Answer = std::function<JavaRef(RecordingAndroidBridge&, const std::vector<JavaArg>&)>;

    JavaRef findClass(const std::string& className) override;
    std::string getStaticString(JavaRef cls, const std::string& field) override;
    JavaRef getStaticObject(JavaRef cls, const std::string& field) override;
    JavaRef newObject(const std::string& className, const std::vector<JavaArg>& args = {}) override;
    JavaRef call(JavaRef object, const std::string& method, const std::vector<JavaArg>& args = {}) override;
    JavaRef callStatic(JavaRef cls, const std::string& method, const std::vector<JavaArg>& args = {}) override;

    // A fresh object shown as "<kind>#<n>", numbered per kind.
    JavaRef makeObject(const std::string& kind);
    // How a handle appears in the lines: a class by its name, an object as "Intent#1", null as "null".
    std::string label(JavaRef ref) const;

    std::vector<std::string> steps;
    // Packages the built-in getLaunchIntentForPackage answer finds.
    std::set<std::string> installedPackages;
    // Overrides of the built-in answers (getPackageManager, getLaunchIntentForPackage, parse); any
    // other method answers null.
    std::map<std::string, Answer> answers;
    // Static string fields by "class.field"; filled with Android's values of the Intent constants.
    std::map<std::string, std::string> staticStrings;

    RecordingAndroidBridge();

private:
    JavaRef answer(const std::string& method, const std::vector<JavaArg>& args);
    std::string argsText(const std::vector<JavaArg>& args) const;

    std::vector<std::string> labels_{"null"};  // by handle id
    std::vector<bool> isClass_{false};
    std::map<std::string, JavaRef> classes_;
    std::map<std::string, JavaRef> staticObjects_;
    std::map<std::string, int> counts_;
};

}  // namespace engine
