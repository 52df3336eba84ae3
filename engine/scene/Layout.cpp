/*
 * Turns JSON layout text into trees of game objects, and copies live trees. Text goes through a
 * parse cache and then a recursive builder that creates objects and components and reads their
 * fields; references met on the way are queued in the load context and resolved once the whole
 * tree exists. Only then does the tree join the scene and get activated, so a layout error leaves
 * the scene as it was. Copying is staged the same way: all objects and components are made first,
 * then fields are copied with references remapped, then the copy joins the scene.
 */
#include "engine/scene/Layout.h"

#include <functional>
#include <memory>

#include "engine/core/Json.h"
#include "engine/core/Lru.h"
#include "engine/scene/Scene.h"

namespace engine::layout {

namespace {

// The error place stays at 'rect' for the whole block, so a bad "pivot" is reported as field
// 'rect', not by its own key.
void readRect(RectTransform& r, const json& j, LoadContext& ctx) {
    ctx.field = "rect";
    if (!j.is_object()) ctx.fail("expected an object");
    for (auto& [k, v] : j.items()) {
        if (k == "anchorMin")
            readJson(r.anchorMin, v, ctx);
        else if (k == "anchorMax")
            readJson(r.anchorMax, v, ctx);
        else if (k == "pivot")
            readJson(r.pivot, v, ctx);
        else if (k == "pos")
            readJson(r.pos, v, ctx);
        else if (k == "size")
            readJson(r.size, v, ctx);
        else if (k == "scale")
            readJson(r.scale, v, ctx);
        else if (k == "z")
            readJson(r.z, v, ctx);
        else if (k == "stretch") {
            // nlohmann::json walks an object in key order, so "stretch" comes after "anchorMax",
            // "anchorMin" and "size" and overwrites them wherever it stands in the text. False
            // changes nothing, and "pos", "pivot" and "scale" are left alone.
            bool s = false;
            readJson(s, v, ctx);
            if (s) {
                r.anchorMin = {0, 0};
                r.anchorMax = {1, 1};
                r.size = {0, 0};
            }
        } else
            ctx.fail("unknown key '" + k + "'");
    }
    ctx.field.clear();
}

// Recurses depth first, and each call owns its subtree until it returns it, so an error thrown at
// any depth frees what was built. Queued references then point at freed members, but they are
// dropped unrun with the context.
std::unique_ptr<GameObject> build(const json& j, LoadContext& ctx, const std::string& parentPath) {
    if (!j.is_object()) ctx.fail("an object must be a JSON object");
    if (!j.contains("name") || !j["name"].is_string()) ctx.fail("an object needs a \"name\"");
    std::string name = j["name"].get<std::string>();
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.objectPath = path;
    auto go = std::make_unique<GameObject>(name);
    // Remembered here and handled after the loop, so the object's own settings are read first,
    // then its components, then its children, whatever the key order.
    const json* comps = nullptr;
    const json* kids = nullptr;
    for (auto& [k, v] : j.items()) {
        if (k == "name") continue;
        if (k == "tag") {
            std::string t;
            ctx.field = "tag";
            readJson(t, v, ctx);
            go->setTag(t);
        } else if (k == "active") {
            bool a = true;
            ctx.field = "active";
            readJson(a, v, ctx);
            go->setActiveSelfSilently(a);
        } else if (k == "rect")
            readRect(go->rect(), v, ctx);
        else if (k == "components")
            comps = &v;
        else if (k == "children")
            kids = &v;
        else
            ctx.fail("unknown key '" + k + "'");
        ctx.field.clear();
    }
    if (comps) {
        if (!comps->is_array()) ctx.fail("\"components\" must be a list");
        for (auto& cj : *comps) {
            ctx.objectPath = path;
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.fail("a component needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* ti = ComponentRegistry::instance().find(type);
            if (!ti) ctx.fail("unknown component '" + type + "'");
            auto c = ComponentRegistry::instance().create(type);
            for (auto& [k, v] : cj.items()) {
                // "type" and "enabled" are taken here before the field lookup, so a registered
                // field with either name would not be reached from a layout.
                if (k == "type") continue;
                if (k == "enabled") {  // every component's own switch
                    bool on = true;
                    ctx.field = k;
                    readJson(on, v, ctx);
                    c->setEnabled(on);
                    continue;
                }
                const FieldDef* fd = ti->field(k);
                ctx.field = k;
                if (!fd) ctx.fail("unknown field of " + type);
                try {
                    // A reader may queue a closure that keeps the address of a member of this
                    // component. That address stays valid through the attach below, because moving
                    // the unique_ptr does not move the component.
                    fd->read(*c, v, ctx);
                } catch (const json::exception& e) {
                    // A field reader that let the JSON library throw: still named by file and place.
                    ctx.fail(std::string("unreadable value: ") + e.what());
                }
            }
            ctx.field.clear();
            go->attach(std::move(c), type);
        }
    }
    if (kids) {
        if (!kids->is_array()) ctx.fail("\"children\" must be a list");
        for (auto& kj : *kids) go->addChild(build(kj, ctx, path));
        // The recursion left the last descendant's path in the context; put this object's path
        // back for later errors.
        ctx.objectPath = path;
    }
    return go;
}

// The result points into `doc`, so the caller must hold the parsed document for as long as it
// walks the list.
const json& objectsOf(const json& doc, LoadContext& ctx) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.fail("a layout needs a list \"objects\"");
    for (auto& [k, _] : doc.items())
        if (k != "objects" && k != "name" && k != "comment") ctx.fail("unknown top-level key '" + k + "'");
    return doc["objects"];
}

// A layout is parsed once: later loads of the same text (every flying coin is a template) reuse
// the tree. Held as long as a caller uses it, so a load during a load is safe.
std::shared_ptr<const json> parse(const std::string& file, const std::string& text) {
    struct Parsed {
        std::string text;
        std::shared_ptr<const json> doc;
    };
    static Lru<Parsed> parsed(32);
    // The file name alone is not enough for a hit: the same name with different text is parsed
    // again and inserted under that name.
    if (Parsed* p = parsed.find(file); p && p->text == text) return p->doc;
    std::shared_ptr<const json> doc;
    try {
        doc = std::make_shared<const json>(parseJson(text));
    } catch (const JsonError& e) {
        throw LayoutError(file + ": not valid JSON: " + e.what());
    }
    parsed.insert(file, Parsed{text, doc});
    return doc;
}

// Runs in the order the references were read, and the first one that fails throws. The lookup must
// be set before this, or each path is reported as not found.
void resolveAll(LoadContext& ctx) {
    for (auto& d : ctx.deferred) d();
    ctx.deferred.clear();
}

}  // namespace

BuiltScene buildScene(const std::string& file, const std::string& text) {
    LoadContext ctx;
    ctx.file = file;
    const std::shared_ptr<const json> doc = parse(file, text);
    const json& objs = objectsOf(*doc, ctx);
    BuiltScene built;
    auto& tops = built.objects;
    for (auto& oj : objs) tops.push_back(build(oj, ctx, ""));
    *ctx.lookup = [&tops](const std::string& path) -> GameObject* {
        // For "Canvas/Panel/OK" the first part is "Canvas" and the rest, "Panel/OK", is searched
        // below it. The first top-level object with a matching name decides the result, so a
        // second one of the same name is not searched.
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto& t : tops)
            if (t->name() == first) return slash == std::string::npos ? t.get() : t->find(path.substr(slash + 1));
        return nullptr;
    };
    resolveAll(ctx);
    return built;
}

void addToScene(Scene& scene, BuiltScene built) {
    std::vector<GameObject*> added;
    // Two passes: all objects are under the root before any is activated, so code run by the first
    // activation can already find the others.
    for (auto& t : built.objects) added.push_back(scene.root().addChild(std::move(t)));
    for (GameObject* g : added) scene.activateTree(*g);
}

void loadScene(Scene& scene, const std::string& file, const std::string& text) {
    addToScene(scene, buildScene(file, text));
}

GameObject* instantiate(Scene& scene, const std::string& file, const std::string& text, GameObject* parent) {
    LoadContext ctx;
    ctx.file = file;
    const std::shared_ptr<const json> doc = parse(file, text);
    const json& objs = objectsOf(*doc, ctx);
    if (objs.size() != 1) ctx.fail("a template holds exactly one top-level object");
    auto top = build(objs[0], ctx, "");
    GameObject* raw = top.get();
    *ctx.lookup = [raw](const std::string& path) -> GameObject* {
        // Paths start with the template's own top object, so a template cannot refer to objects
        // already in the scene.
        size_t slash = path.find('/');
        if (path.substr(0, slash) != raw->name()) return nullptr;
        return slash == std::string::npos ? raw : raw->find(path.substr(slash + 1));
    };
    // Resolved before the object is added, so a bad path throws while the scene is still
    // untouched.
    resolveAll(ctx);
    GameObject* p = parent ? parent : &scene.root();
    p->addChild(std::move(top));
    scene.activateTree(*raw);
    return raw;
}

namespace {
// Copies structure only. Fields wait, because a reference may point at an object later in the tree
// that has no entry in `map` yet; `pairs` lists the components whose fields are still to be
// copied.
std::unique_ptr<GameObject> cloneTree(const GameObject& src, CloneMap& map,
                                      std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto go = std::make_unique<GameObject>(src.name());
    map[&src] = go.get();
    go->setTag(src.tag());
    go->rect() = src.rect();
    go->setActiveSelfSilently(src.activeSelf());
    for (auto& c : src.components()) {
        if (c->isDestroyed()) continue;
        auto copy = ComponentRegistry::instance().create(c->typeName());
        if (!copy) continue;  // components added in code only are not copied
        copy->setEnabled(c->enabled());
        map[c.get()] = copy.get();
        pairs.emplace_back(c.get(), copy.get());
        go->attach(std::move(copy), c->typeName());
    }
    for (auto& ch : src.children())
        if (!ch->isDestroyed()) go->addChild(cloneTree(*ch, map, pairs));
    return go;
}
}  // namespace

GameObject* clone(Scene& scene, const GameObject& original, GameObject* parent) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto top = cloneTree(original, map, pairs);
    // With `map` complete, each registered field is copied. A member that is not registered as a
    // field keeps the value its constructor gave it.
    for (auto& [s, d] : pairs) {
        const TypeInfo* ti = ComponentRegistry::instance().find(s->typeName());
        for (auto& f : ti->fields) f.copy(*s, *d, map);
    }
    GameObject* raw = top.get();
    // Without a given parent the copy becomes a sibling of the original, or a child of the scene
    // root if the original has no parent.
    GameObject* p = parent ? parent : (original.parent() ? original.parent() : &scene.root());
    p->addChild(std::move(top));
    scene.activateTree(*raw);
    return raw;
}

}  // namespace engine::layout
