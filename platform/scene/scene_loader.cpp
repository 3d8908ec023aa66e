/*
 * Builds a scene from JSON files into a World and keeps the list of scenes a folder offers. A load
 * has two passes: the first parses files, follows includes and creates objects and components, and
 * the second fills component fields, once the paths and assets they may name are known. Errors are
 * counted along the way, and a single one causes the whole build to be discarded. Parsed documents
 * stay in the builder until it is destroyed, because queued components and error origins point
 * into them. FileSceneSource reads build.json once, then runs such a load for a scene chosen by
 * index.
 */
#include "platform/scene/scene_loader.h"

#include <unordered_map>

#include "platform/base/inside_folder.h"
#include "platform/base/text_file.h"
#include "platform/scene/json_lines.h"
#include "platform/scene/registry.h"

namespace triform {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Limits what is logged, not what is counted: a ninth error is silent but still fails the load.
constexpr int kMaxReportedErrors = 8;

// A parsed file and the name messages use for it.
struct SourceFile {
    std::string display;
    JsonWithLines doc;
};

// Where a JSON value came from.
struct Origin {
    // Owned by Builder::files_, so an Origin must not outlive the builder.
    const SourceFile* file;
    // JSON pointer within that file, such as /objects/3/components/0. An empty one means the top
    // value. lineOf turns it into the line number shown in messages.
    std::string pointer;
};

// A component that already sits on its object but whose fields wait for the second pass.
struct PendingComponent {
    // Owned by its SceneObject; this is only a way back to it.
    Component* component;
    const ClassInfo* info;
    // Points into the parsed document of origin.file, which must therefore stay unchanged until
    // setFields is done.
    const json* entry;
    Origin origin;
    // A ready-made message prefix rather than a bare path, for example "object /Car, component
    // AudioSource".
    std::string objectPath;
};

// Holds the state of one scene load and serves one scene only, since its counters and maps are not
// reset. It is also the LoadContext handed to asset parsers and field loaders, which call back
// into resolvePath and asset to turn names into pointers.
class Builder : public LoadContext {
public:
    Builder(World& world, const fs::path& folder) : world_(world), folder_(folder) {}

    // Returns true only if no error was counted in either pass. Most problems are reported and
    // reading goes on, so that one run can show several of them; a wrong overall shape ends it at
    // once.
    bool loadFile(const fs::path& file, const std::string& display) {
        SourceFile* src = parse(file, display);
        if (!src) return false;
        const json& root = src->doc.root;
        if (!root.is_object()) return fail({src, ""}, "", "the file must hold one JSON object");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "scene" && it.key() != "assets" && it.key() != "objects")
                fail({src, "/" + it.key()}, "",
                     "unknown key \"" + it.key() +
                         "\" (a scene file holds \"scene\", \"assets\" "
                         "and \"objects\")");
        // Assets are optional and come from the scene file alone: an included file holds one
        // object, and there "assets" would be an unknown key.
        if (root.contains("assets")) {
            const json& assets = root["assets"];
            if (!assets.is_array()) return fail({src, "/assets"}, "", "\"assets\" must be a list");
            for (std::size_t i = 0; i < assets.size(); ++i)
                readAsset(assets[i], {src, "/assets/" + std::to_string(i)});
        }
        // The contains test must come first, because operator[] on a const json does not allow a
        // missing key.
        if (!root.contains("objects") || !root["objects"].is_array())
            return fail({src, ""}, "", "the file needs an \"objects\" list");
        const json& objects = root["objects"];
        for (std::size_t i = 0; i < objects.size() && !overLimit_; ++i)
            readObject(objects[i], {src, "/objects/" + std::to_string(i)}, nullptr, {}, nullptr);
        // Skipped after an error in the first pass, since a missing object would otherwise cause
        // further errors at the references to it.
        if (errors_ == 0) setFields();
        return errors_ == 0;
    }

    // LoadContext
    SceneObject* resolvePath(std::string_view path, std::string& error) override {
        std::string full(path);
        // With the included top object at /Car, "./Gun/Muzzle" loses its dot and becomes
        // /Car/Gun/Muzzle, while "." becomes /Car itself.
        if (path == "." || path.starts_with("./")) {
            // Relative to the top object of the included file the reference is written in.
            const auto root = includeRoots_.find(reading_);
            if (root == includeRoots_.end()) {
                error =
                    "a path starting with \".\" belongs in an included file (it starts at that "
                    "file's top object)";
                return nullptr;
            }
            full = root->second + std::string(path.substr(1));
        }
        // Keys are full paths as SceneObject::path builds them, so an absolute reference needs its
        // leading slash and must match exactly.
        auto it = paths_.find(full);
        if (it != paths_.end()) return it->second;
        error = "no object at the path \"" + full + "\" in this scene";
        return nullptr;
    }
    std::shared_ptr<Asset> asset(std::string_view name, std::string& error) override {
        // Holds just the assets read so far. An asset parser that calls this finds the ones listed
        // above its own entry, while fields are loaded after the whole list.
        auto it = assets_.find(std::string(name));
        if (it != assets_.end()) return it->second;
        error = "no asset named \"" + std::string(name) + "\" is declared in this scene";
        return nullptr;
    }

    int errors() const { return errors_; }

private:
    // Parses the file afresh on each call, even if it was included before. Each copy thus has its
    // own SourceFile, and that pointer is what tells the copies apart in includeRoots_. Returns
    // null after reporting a failure.
    SourceFile* parse(const fs::path& file, const std::string& display) {
        auto src = std::make_unique<SourceFile>();
        src->display = display;
        std::string text, error;
        if (!TextFile::read(file, kMaxSceneFileBytes, text, error)) {
            report(display + ": cannot read the scene file (" + error + ")");
            return nullptr;
        }
        if (!parseJsonWithLines(text, src->doc, error)) {
            report(display + ":" + error);
            return nullptr;
        }
        // The vector holds pointers, so its growth does not move a SourceFile, and the addresses
        // kept in origins and pending entries stay valid.
        files_.push_back(std::move(src));
        return files_.back().get();
    }

    void report(const std::string& message) {
        // Counted before the cap is checked, because loadFile judges success by this number.
        ++errors_;
        if (errors_ <= kMaxReportedErrors) world_.logError(message);
    }

    // Logs as "file:line: where: what" and always returns false, so a caller can report and leave
    // in one statement.
    bool fail(const Origin& at, const std::string& where, const std::string& what) {
        std::string m =
            at.file->display + ":" + std::to_string(at.file->doc.lineOf(at.pointer)) + ": ";
        if (!where.empty()) m += where + ": ";
        report(m + what);
        return false;
    }

    void readAsset(const json& j, const Origin& at) {
        if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string() ||
            !j.contains("name") || !j["name"].is_string()) {
            fail(at, "", "an asset needs a \"kind\" and a \"name\"");
            return;
        }
        const std::string kind = j["kind"].get<std::string>();
        const std::string name = j["name"].get<std::string>();
        // The kind picks the parser from the registry, so a new kind of asset needs no change
        // here.
        const Registry::AssetParser* parser = Registry::global().assetKind(kind);
        if (!parser) {
            fail(at, "asset " + name, "unknown asset kind \"" + kind + "\"");
            return;
        }
        // Checked before parsing, so the first declaration stays in place and the second is not
        // even read.
        if (assets_.count(name)) {
            fail(at, "asset " + name, "declared twice");
            return;
        }
        std::string error;
        std::shared_ptr<Asset> a;
        // A parser may throw, for instance when json's get meets a value of the wrong type. The
        // exception is turned into an ordinary error so that the remaining entries are still read.
        try {
            a = (*parser)(j, *this, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Only a null asset counts as failure; the error text merely explains it.
        if (!a) {
            fail(at, "asset " + name, error.empty() ? "unreadable" : error);
            return;
        }
        a->name = name;
        assets_[name] = std::move(a);
    }

    // Checks all three elements before writing, so out is untouched when this returns false.
    static bool readVec3(const json& j, Vec3& out) {
        if (!j.is_array() || j.size() != 3) return false;
        for (const auto& e : j)
            if (!e.is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }

    // How deep the object being read sits: in includes, and in children below a root.
    struct Depth {
        // Grows by one with each include followed, and children inherit it.
        int includes = 0;
        // Carries on across an include instead of restarting, so splitting a deep tree over files
        // does not get round the limit.
        int children = 0;
    };

    // Stops the whole load once a limit is passed; the one message says which.
    bool limitPassed(const Origin& at, bool passed, const std::string& what) {
        if (!passed) return false;
        if (!overLimit_) {
            // Said even past the cap on reported errors: it is the reason the load stopped.
            world_.logError(at.file->display + ":" +
                            std::to_string(at.file->doc.lineOf(at.pointer)) + ": " + what);
            ++errors_;
        }
        overLimit_ = true;
        return true;
    }

    // Reads an object (following includes) and creates it with its components and children.
    void readObject(const json& j, const Origin& at, SceneObject* parent, Depth depth,
                    const json* overrides) {
        if (overLimit_) return;
        if (!j.is_object()) {
            fail(at, "", "an object entry must be a JSON object");
            return;
        }
        // Root objects are at 0, so children at level 64 are accepted and level 65 is refused.
        if (limitPassed(at, depth.children > kMaxChildDepth,
                        "children nest deeper than " + std::to_string(kMaxChildDepth) + " levels"))
            return;
        if (j.contains("include")) {
            if (!j["include"].is_string()) {
                fail(at, "", "\"include\" must be a file name");
                return;
            }
            // An entry at include depth 7 is still followed and its content is read at depth 8; an
            // include found there is refused. This is what ends a file that includes itself.
            if (limitPassed(at, depth.includes >= kMaxIncludeDepth,
                            "includes nest deeper than " + std::to_string(kMaxIncludeDepth) +
                                " levels (does a file include itself?)"))
                return;
            // Nesting alone would not bound the work, because files that each include several
            // others multiply. The 2001st include in the scene stops the load.
            if (limitPassed(at, ++includes_ > kMaxIncludes,
                            "more than " + std::to_string(kMaxIncludes) +
                                " includes in one scene (does a file include itself?)"))
                return;
            const std::string rel = j["include"].get<std::string>();
            // Checked before the name is joined to the folder, since joining an absolute path
            // would replace the folder altogether.
            if (!staysInsideFolder(rel)) {
                fail(at, "", "an include must name a file inside the scenes folder");
                return;
            }
            // The name is taken relative to the folder of the scene file being loaded, also when
            // the include stands in a file in a subfolder.
            SourceFile* inc = parse(folder_ / rel, folder_.filename().string() + "/" + rel);
            if (!inc) return;
            // The origin moves to the included file, so messages and "./" references inside it
            // refer to that file.
            readObject(inc->doc.root, {inc, ""}, parent, {depth.includes + 1, depth.children}, &j);
            return;
        }
        // Counted here, after the include branch, so an include entry and the object it leads to
        // count as one.
        if (limitPassed(at, ++objects_ > kMaxObjects,
                        "more than " + std::to_string(kMaxObjects) + " objects in one scene"))
            return;
        // A key given beside "include" wins over the same key in the included file. With neither,
        // the result is null and the new object keeps its default.
        auto pick = [&](const char* key) -> const json* {
            if (overrides && overrides->contains(key)) return &(*overrides)[key];
            return j.contains(key) ? &j[key] : nullptr;
        };
        const json* name = pick("name");
        if (!name || !name->is_string() || name->get<std::string>().empty()) {
            fail(at, "", "an object needs a non-empty \"name\"");
            return;
        }
        SceneObject& o = world_.createObject(name->get<std::string>(), parent);
        const std::string path = o.path();
        // References go by path, so two objects with the same one would be ambiguous. Names may
        // repeat under different parents.
        if (paths_.count(path)) fail(at, "object " + path, "two objects have this path");
        paths_[path] = &o;
        // overrides is set only for the top object of an included file, since children are read
        // with null. That makes this the object "./" starts from.
        if (overrides) includeRoots_[at.file] = path;
        const std::string where = "object " + path;
        if (const json* tag = pick("tag")) {
            if (tag->is_string())
                o.setTag(tag->get<std::string>());
            else
                fail(at, where, "\"tag\" must be a text");
        }
        if (const json* active = pick("active")) {
            if (active->is_boolean())
                o.setActive(active->get<bool>());
            else
                fail(at, where, "\"active\" must be true or false");
        }
        if (const json* persistent = pick("persistent")) {
            // On a child the key is refused whatever its value, because SceneObject keeps
            // persistence on the root for the whole tree.
            if (!persistent->is_boolean() || parent)
                fail(at, where, "\"persistent\" is true or false, on root objects only");
            else if (persistent->get<bool>())
                o.markPersistent();
        }
        Vec3 v;
        if (const json* p = pick("position")) {
            if (readVec3(*p, v))
                o.transform().setLocalPosition(v);
            else
                fail(at, where, "\"position\" must be [x, y, z]");
        }
        if (const json* r = pick("rotation")) {
            if (readVec3(*r, v))
                o.transform().setLocalEulerAngles(v);
            else
                fail(at, where, "\"rotation\" must be [x, y, z] in degrees");
        }
        if (const json* s = pick("scale")) {
            if (readVec3(*s, v))
                o.transform().setLocalScale(v);
            else
                fail(at, where, "\"scale\" must be [x, y, z]");
        }
        // "include" is not listed because entries with that key have already returned above.
        static const char* const kObjectKeys[] = {"name",       "tag",        "active",
                                                  "persistent", "position",   "rotation",
                                                  "scale",      "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kObjectKeys) known = known || it.key() == k;
            if (!known)
                fail({at.file, at.pointer + "/" + it.key()}, where,
                     "unknown key \"" + it.key() + "\"");
        }
        // Read from j and not through pick, so an include entry cannot replace the components of
        // its file.
        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) {
                fail(at, where, "\"components\" must be a list");
            } else {
                for (std::size_t i = 0; i < comps.size(); ++i)
                    readComponent(o, comps[i],
                                  {at.file, at.pointer + "/components/" + std::to_string(i)},
                                  where);
            }
        }
        if (j.contains("children")) {
            const json& children = j["children"];
            if (!children.is_array()) {
                fail(at, where, "\"children\" must be a list");
            } else {
                // The parent exists and has its path by now, which the path of each child is built
                // on.
                for (std::size_t i = 0; i < children.size(); ++i)
                    readObject(children[i],
                               {at.file, at.pointer + "/children/" + std::to_string(i)}, &o,
                               {depth.includes, depth.children + 1}, nullptr);
            }
        }
    }

    // Creates the component and attaches it, but leaves its fields for setFields, as they may
    // refer to objects further down the file.
    void readComponent(SceneObject& o, const json& j, const Origin& at, const std::string& where) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            fail(at, where, "a component entry needs a \"type\"");
            return;
        }
        const std::string type = j["type"].get<std::string>();
        const ClassInfo* info = Registry::global().find(type);
        // A class can be registered and still not be creatable; both cases give the same message.
        if (!info || !info->creatable()) {
            fail(at, where, "there is no component class \"" + type + "\"");
            return;
        }
        std::unique_ptr<Component> c = info->create();
        // Set before addComponent, which may wake the component and should find the flag in place.
        if (j.contains("enabled")) {
            if (j["enabled"].is_boolean())
                c->setEnabled(j["enabled"].get<bool>());
            else
                fail(at, where + ", component " + type, "\"enabled\" must be true or false");
        }
        // The object takes ownership here; the returned reference is what the pending entry keeps.
        Component& added = o.addComponent(std::move(c));
        pending_.push_back({&added, info, &j, at, where + ", component " + type});
    }

    // Second pass: every object exists now, so references can resolve.
    void setFields() {
        for (const PendingComponent& p : pending_) {
            // Tells resolvePath which copy of an included file a relative path belongs to.
            reading_ = p.origin.file;
            for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
                const std::string& key = it.key();
                // Already used by readComponent, and not fields of the class.
                if (key == "type" || key == "enabled") continue;
                const Origin at{p.origin.file, p.origin.pointer + "/" + key};
                const FieldInfo* f = p.info->field(key);
                // Static fields are refused with the same message as unknown ones, as an entry
                // describes one component.
                if (!f || f->isStatic) {
                    fail(at, p.objectPath + ", field " + key,
                         p.info->name() + " has no field \"" + key + "\"");
                    continue;
                }
                std::string error;
                bool ok = false;
                try {
                    void* address = f->address(p.component);
                    // The range is tested after loading, on the value now in the component. An
                    // out-of-range value has thus been written, but the error it raises discards
                    // the build.
                    ok = f->ops->load(address, it.value(), *this, error) &&
                         f->withinRange(address, error);
                } catch (const std::exception& e) {
                    error = e.what();
                }
                if (!ok) fail(at, p.objectPath + ", field " + key, error);
            }
            // Called once per component after its last field, so it comes after all the writes of
            // the loop above.
            p.info->noteWritten(*p.component);
        }
        // No file is being read any more, so a later relative path fails instead of using a stale
        // root.
        reading_ = nullptr;
    }

    World& world_;
    fs::path folder_;
    std::vector<std::unique_ptr<SourceFile>> files_;
    std::unordered_map<std::string, SceneObject*> paths_;
    // Each included file (one per inclusion) and the path of the object made from its top.
    std::unordered_map<const SourceFile*, std::string> includeRoots_;
    const SourceFile* reading_ = nullptr;  // the file whose fields are being set
    std::unordered_map<std::string, std::shared_ptr<Asset>> assets_;
    std::vector<PendingComponent> pending_;
    int errors_ = 0;
    int includes_ = 0;  // include entries followed so far
    int objects_ = 0;   // objects made so far
    bool overLimit_ = false;
};

}  // namespace

// Wraps a Builder run in a world build that ends either in discardBuild or in endBuild.
bool loadSceneFile(World& world, const fs::path& file, const std::string& displayName,
                   const std::function<void()>& beforeWake) {
    world.beginBuild();
    Builder b(world, file.parent_path());
    bool ok = false;
    try {
        ok = b.loadFile(file, displayName);
    } catch (const std::exception& e) {
        // Logged directly, so it appears even if the cap on reported errors was reached.
        world.logError(displayName + ": " + e.what());
    }
    if (!ok) {
        world.discardBuild();
        world.logError(displayName + ": the scene was not loaded");
        return false;
    }
    // The old scene is let go only once the new one is complete, so a failed load never reaches
    // this call. It must run before endBuild, which wakes the new objects.
    if (beforeWake) beforeWake();
    world.endBuild();
    return true;
}

FileSceneSource::FileSceneSource(fs::path folder, Journal& journal) : folder_(std::move(folder)) {
    const std::string display = folder_.filename().string() + "/build.json";
    std::string text, error;
    JsonWithLines doc;
    if (!TextFile::read(folder_ / "build.json", kMaxSceneFileBytes, text, error)) {
        journal.logError(display + ": cannot read the build order (" + error + ")");
        return;
    }
    if (!parseJsonWithLines(text, doc, error)) {
        journal.logError(display + ":" + error);
        return;
    }
    // The two branches make this a copy, kept alive by the reference. A missing "scenes" yields a
    // null value, which fails the array test below and shares its message.
    const json& list =
        doc.root.is_object() && doc.root.contains("scenes") ? doc.root["scenes"] : json();
    if (!list.is_array()) {
        journal.logError(display +
                         ":1: expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
        return;
    }
    // A bad entry is logged and skipped while the rest are kept. Indexes count accepted entries
    // only: if the second of three is bad, the third gets index 1.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        if (!e.is_object() || !e.contains("name") || !e.contains("file") ||
            !e["name"].is_string() || !e["file"].is_string()) {
            journal.logError(display + ":" +
                             std::to_string(doc.lineOf("/scenes/" + std::to_string(i))) +
                             ": a scene entry needs a \"name\" and a \"file\"");
            continue;
        }
        const std::string file = e["file"].get<std::string>();
        if (!staysInsideFolder(file)) {
            journal.logError(display + ":" +
                             std::to_string(doc.lineOf("/scenes/" + std::to_string(i) + "/file")) +
                             ": the scene file \"" + file +
                             "\" must name a file inside the scenes folder");
            continue;
        }
        scenes_.push_back({e["name"].get<std::string>(), file});
    }
}

std::string FileSceneSource::nameAt(int index) const {
    // The range is checked on the signed index, since a negative one would turn into a huge number
    // in the cast.
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)].name : "";
}

// If a name is listed twice, the first entry wins. Returns -1 when there is none.
int FileSceneSource::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The scene file is read again on each call. For a bad index or a failed load unloadOld is not
// called, so the caller still has its old scene.
bool FileSceneSource::build(World& world, int index, const std::function<void()>& unloadOld) {
    if (index < 0 || index >= sceneCount()) return false;
    const Entry& e = scenes_[static_cast<std::size_t>(index)];
    return loadSceneFile(world, folder_ / e.file, folder_.filename().string() + "/" + e.file,
                         unloadOld);
}

}  // namespace triform
