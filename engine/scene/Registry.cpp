/*
 * Holds the component registry, the checked JSON readers for field values, and the reading,
 * copying and running of events. Readers either store a value or throw a LayoutError through the
 * context, which adds file, object path and field. An event's calls are matched to registered
 * methods while the layout is read, but their target components are looked up later, by closures
 * queued in the context. Running the event then needs no more name lookups.
 */
#include "engine/scene/Registry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

// Gives, for example, "shop.json: Canvas/OK: field 'color': expected a colour". Without an object
// path the place reads <root>, and without a field that part is left out.
void LayoutPlace::fail(const std::string& what) const {
    std::string msg = file + ": " + (objectPath.empty() ? std::string("<root>") : objectPath);
    if (!field.empty()) msg += ": field '" + field + "'";
    throw LayoutError(msg + ": " + what);
}

GameObject* LayoutPlace::resolve(const std::string& path) const {
    // Both the shared pointer and the function in it are tested; an unset lookup ends in the same
    // error as a missing object. The result is therefore never null.
    GameObject* go = (lookup && *lookup) ? (*lookup)(path) : nullptr;
    if (!go) fail("no object at path '" + path + "'");
    return go;
}

const FieldDef* TypeInfo::field(const std::string& n) const {
    // Searched from the back, so a field registered after an inherited one of the same name hides
    // it.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

const MethodDef* TypeInfo::method(const std::string& n, ArgKind k) const {
    // Name and argument kind must both match, so one name can be registered once for each kind.
    for (auto& m : methods)
        if (m.name == n && m.arg == k) return &m;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
    // Built on first use. Registration runs from static initialisers in different source files,
    // whose relative order is not fixed, so a plain global might not exist yet.
    static ComponentRegistry r;
    return r;
}

TypeInfo& ComponentRegistry::add(TypeInfo t) {
    // A new name gets an empty slot here, so a filled slot means a duplicate. The TypeInfo lives
    // behind a unique_ptr, and the returned reference stays valid as more types are added.
    auto& slot = types_[t.name];
    if (slot) throw std::logic_error("component registered twice: " + t.name);
    slot = std::make_unique<TypeInfo>(std::move(t));
    return *slot;
}

const TypeInfo* ComponentRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
    const TypeInfo* t = find(name);
    if (!t) return nullptr;
    auto c = t->make();
    // Cloning and event targets find a component's type by this name, so an instance made without
    // create() does not get it from here.
    c->typeName_ = name;
    return c;
}

void readJson(bool& v, const json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false");
    v = j.get<bool>();
}
void readJson(int32_t& v, const json& j, LoadContext& ctx) { v = layoutInt32(j, ctx); }
void readJson(float& v, const json& j, LoadContext& ctx) { v = layoutFloat(j, ctx); }
void readJson(double& v, const json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    v = j.get<double>();
}

int32_t layoutInt32(const json& j, LoadContext& ctx) {
    // A number written as 2.0 is a float to the JSON library and is refused, even though its value
    // is whole.
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    // The JSON reader keeps what the text says (64 bits, signed or not); a cast would wrap it.
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(INT32_MAX)
                                             : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
    if (!fits)
        ctx.fail("the integer " + j.dump() + " is out of range (" + std::to_string(INT32_MIN) + " to " +
                 std::to_string(INT32_MAX) + ")");
    return int32_t(j.get<int64_t>());
}

float layoutFloat(const json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    const double d = j.get<double>();
    // Written as a negated <= so that NaN, for which every comparison is false, is refused too.
    // 1e39 fits a double but not a float and also ends here.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max())))
        ctx.fail("the number " + j.dump() + " is out of range");
    return float(d);
}
void readJson(std::string& v, const json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string");
    v = j.get<std::string>();
}

// "#FF8000" gives 1, 128/255 (about 0.502), 0 and alpha 1; the '#' may be left out. Bad text gives
// opaque white, and only `ok` tells it from a real white.
Color parseColor(const std::string& text, bool* ok) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    bool good = (s.size() == 6 || s.size() == 8) && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (ok) *ok = good;
    if (!good) return Color{1, 1, 1, 1};
    auto byte = [&](size_t i) { return float(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.f; };
    return Color{byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.f};
}

void readJson(Color& v, const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        bool ok = false;
        v = parseColor(j.get<std::string>(), &ok);
        if (!ok) ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Array components are stored as they stand, not divided by 255 or clamped: [1, 0.5, 0] is
        // the same scale as the result of parseColor.
        for (auto& e : j)
            if (!e.is_number()) ctx.fail("expected colour components as numbers");
        v = Color{layoutFloat(j[0], ctx), layoutFloat(j[1], ctx), layoutFloat(j[2], ctx),
                  j.size() == 4 ? layoutFloat(j[3], ctx) : 1.f};
        return;
    }
    ctx.fail("expected a colour");
}

void readJson(Vec2& v, const json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ctx.fail("expected [x, y]");
    v = Vec2{layoutFloat(j[0], ctx), layoutFloat(j[1], ctx)};
}

template <class E>
static void readEnum(E& v, const json& j, LoadContext& ctx, std::initializer_list<std::pair<const char*, E>> names) {
    // A value that is not a string skips the search and gets the same error as an unknown name,
    // listing the accepted ones. Matching is case sensitive.
    if (j.is_string())
        for (auto& [n, e] : names)
            if (j.get<std::string>() == n) {
                v = e;
                return;
            }
    std::string all;
    for (auto& [n, e] : names) all += std::string(all.empty() ? "" : ", ") + n;
    ctx.fail("expected one of " + all);
}
void readJson(HAlign& v, const json& j, LoadContext& ctx) {
    readEnum(v, j, ctx, {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
}
void readJson(VAlign& v, const json& j, LoadContext& ctx) {
    readEnum(v, j, ctx, {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}});
}
void readJson(FillMethod& v, const json& j, LoadContext& ctx) {
    readEnum(v, j, ctx,
             {{"none", FillMethod::None},
              {"horizontal", FillMethod::Horizontal},
              {"vertical", FillMethod::Vertical},
              {"radial360", FillMethod::Radial360}});
}

// Numbers are range-checked here, while the place in the file is known, because the call itself
// later converts the stored JSON without a check.
static ArgKind argKindOf(const json& a, LoadContext& ctx) {
    if (a.is_null()) return ArgKind::None;
    if (a.is_boolean()) return ArgKind::Bool;
    if (a.is_number_integer()) {
        layoutInt32(a, ctx);
        return ArgKind::Int;
    }
    if (a.is_number()) {
        layoutFloat(a, ctx);
        return ArgKind::Float;
    }
    if (a.is_string()) return ArgKind::String;
    ctx.fail("a call's \"arg\" is a number, a string, true or false");
}

void FieldTraits<Event>::read(Event& out, const json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list of calls");
    out.calls().clear();
    // Sized once before the loop: the queued closures keep pointers to the elements, and growing
    // the vector later would move them.
    out.calls().resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const json& c = j[i];
        if (!c.is_object() || !c.contains("target") || !c.contains("component") || !c.contains("method"))
            ctx.fail("a call needs \"target\", \"component\" and \"method\"");
        for (auto& [k, v] : c.items()) {
            if (k != "target" && k != "component" && k != "method" && k != "arg")
                ctx.fail("unknown key '" + k + "' in a call");
            if (k != "arg" && !v.is_string()) ctx.fail("a call's \"" + k + "\" must be a string");
        }
        std::string path = c["target"].get<std::string>(), type = c["component"].get<std::string>(),
                    method = c["method"].get<std::string>();
        // A missing "arg" becomes null, which selects the method that takes no argument.
        json arg = c.value("arg", json());
        const TypeInfo* ti = ComponentRegistry::instance().find(type);
        if (!ti) ctx.fail("unknown component '" + type + "' in a call");
        const ArgKind kind = argKindOf(arg, ctx);
        const MethodDef* md = ti->method(method, kind);
        // A whole number may also feed a float method: 3 goes to an int method if there is one,
        // otherwise to the float one. The reverse is not tried, so 3.0 does not reach an int
        // method.
        if (!md && kind == ArgKind::Int) md = ti->method(method, ArgKind::Float);
        if (!md) ctx.fail("component '" + type + "' has no method '" + method + "' taking that argument");
        out.calls()[i].method = md;
        out.calls()[i].arg = arg;
        // The context moves on to other objects before the closure runs, so it keeps its own copy
        // of the place for errors.
        LayoutPlace copy = ctx.place();
        Event::Call* slot = &out.calls()[i];
        ctx.deferred.push_back([copy, path, type, slot]() {
            GameObject* go = copy.resolve(path);
            // The type name must be equal, so a component of a derived type does not match its
            // base's name. With several of the same type the first is taken.
            for (auto& comp : go->components())
                if (comp->typeName() == type) {
                    slot->target.reset(comp.get());
                    return;
                }
            copy.fail("object '" + path + "' has no component '" + type + "'");
        });
    }
}

void FieldTraits<Event>::copy(const Event& src, Event& dst, const CloneMap& m) {
    // Only the calls are copied; listeners added to the source in code do not follow it into the
    // clone.
    dst.calls() = src.calls();
    for (auto& c : dst.calls()) c.target = remapRef(c.target, m);
}

void Event::invoke() {
    // Copies: a call may open another scene or destroy the button.
    auto calls = calls_;
    auto listeners = listeners_;
    // The target is checked right before its own call, so one destroyed by an earlier call in the
    // list is skipped. Listeners run after all the calls.
    for (auto& c : calls)
        if (Component* t = c.target.get(); t && c.method) c.method->call(*t, c.arg);
    for (auto& l : listeners) l();
}

}  // namespace engine
