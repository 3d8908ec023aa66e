/*
 * Carries out the scenario language's commands. The table at the end pairs each command word with
 * a function, which reads its words from the Step, checks them, and then acts on the world or the
 * session. Word 0 is the first word after the command's name. A function that cannot go on reports
 * why through Step::fail and returns false. Player commands look for a control by its bindings and
 * refuse one that takes no input, while direct commands reach objects and methods without the
 * interface. Functions with fixed first words rely on the table's subwords having been checked.
 */
#include "app/scenario/commands.h"

#include <cmath>

#include "app/scenario/autoplay.h"
#include "app/scenario/script_value.h"
#include "app/scenario/step.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"

namespace triform {

namespace {

// Sections: setting up; time; the player (controls found by their bindings); direct;
// outside services; the table.

// --- Setting up -------------------------------------------------------------------------

bool prefs(Step& s) {
    // The three words are the type, the key and the value. The type is int or float by the table's
    // subwords, so the else branch is float.
    if (!s.needArgs(3, 3)) return false;
    const std::string& key = s.word(1);
    if (s.word(0) == "int") {
        // Read as 64 bits so that a value such as 3000000000 is reported as too large and not cut
        // down to 32 bits.
        std::int64_t v;
        if (!s.integer(2, "the value", v)) return false;
        if (v < INT32_MIN || v > INT32_MAX)
            return s.fail("the value does not fit a 32-bit integer");
        s.world().prefs().setInt(key, static_cast<std::int32_t>(v));
    } else {
        double v;
        if (!s.number(2, "the value", v)) return false;
        s.world().prefs().setFloat(key, static_cast<float>(v));
    }
    return true;
}

bool launch(Step& s) {
    if (!s.needArgs(0, 0)) return false;
    SceneSource* src = s.world().sceneSource();
    // Checked before launching, so an empty build order fails with a message that says where to
    // look.
    if (!src || src->sceneCount() == 0)
        return s.fail("the build order lists no scenes (see the scenes folder's build.json)");
    s.narrate("the game starts");
    s.session().app().launch();
    return true;
}

// The scene names in build order, for the message of a failed load.
std::string sceneList(const SceneSource& src) {
    std::vector<std::string> names;
    for (int i = 0; i < src.sceneCount(); ++i) names.push_back(src.nameAt(i));
    return TargetResolver::names(names, [](const std::string& n) { return n; });
}

bool load(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    SceneSource* src = s.world().sceneSource();
    // A missing scene source and an unknown name fail alike; the message then lists the scenes, or
    // "none".
    if (!src || src->indexOf(s.word(0)) < 0)
        return s.fail("there is no scene \"" + s.word(0) + "\" in the build order (scenes: " +
                      (src ? sceneList(*src) : std::string("none")) + ")");
    s.world().loadScene(s.word(0));
    return true;
}

bool restart(Step& s) {
    if (!s.needArgs(0, 0)) return false;
    s.narrate("the game is closed and started again");
    s.session().restart();
    return true;
}

// Writes one field. The field's kind decides how the rest is read: an object field takes one
// target, any other kind takes one to three values.
bool set(Step& s) {
    if (!s.needArgs(2, 4)) return false;
    FieldSlot slot;
    if (!s.field(0, slot)) return false;
    std::string why;
    if (slot.ops->kind == FieldKind::Object) {
        if (!s.needArgs(2, 2)) return false;
        // The word names an object in the scene here, so it is resolved as a target and not read
        // as a value.
        Resolved r;
        if (!s.target(1, r)) return false;
        if (!FieldAccess::writeObject(slot, r.object, why)) return s.fail(why);
        return true;
    }
    // The words after the field go over together, so "set CLASS.FIELD 1 2 3" passes three values
    // to one write. Whether their number and types fit is for FieldAccess to say.
    std::vector<Value> values;
    for (std::size_t i = 1; i < s.count(); ++i) values.push_back(s.value(i));
    if (!FieldAccess::write(slot, values, why)) return s.fail(why);
    return true;
}

// Applies from here on. Later waits turn their seconds into frames with this rate.
bool frameRate(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    double hz;
    if (!s.number(0, "HZ", hz)) return false;
    if (!s.session().setFrameRate(hz))
        return s.fail("the frame rate must be at least 1 and at most 10000 frames per second");
    return true;
}

// --- Time -------------------------------------------------------------------------------

// One `frames` or `wait` runs at most an hour of 60 Hz frames: a typo must not run for hours.
constexpr std::int64_t kMostFrames = 60 * 60 * 60;
// An hour, which at 60 frames per second is exactly the 216000 frames of kMostFrames.
constexpr double kMostWaitSeconds = 3600;

bool frames(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    std::int64_t n;
    if (!s.integer(0, "N", n)) return false;
    // Zero is allowed and runs nothing.
    if (n < 0) return s.fail("N must not be negative");
    if (n > kMostFrames)
        return s.fail("N must be at most " + std::to_string(kMostFrames) +
                      " (an hour at 60 frames per second); split longer runs");
    s.session().runFrames(n);
    return true;
}

// Waits in real time, so the count does not depend on the game's time scale, and a paused game
// does not hold it up.
bool wait(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    double seconds;
    // Read before any conversion, so the bounds below work on the number as written.
    if (!s.nonNegative(0, "S", seconds)) return false;
    if (!(seconds <= kMostWaitSeconds))  // NaN too
        return s.fail("S must be at most " + std::to_string(static_cast<int>(kMostWaitSeconds)) +
                      " seconds");
    // The first frame count whose real time reaches S (a hair of slack for rounding). S and the
    // rate are bounded, so the count fits before it is converted.
    const double frames = std::ceil(seconds * s.session().frameRate() - 1e-6);
    // The limit on seconds is not enough at high rates: 3600 seconds at 120 frames per second
    // would be 432000 frames. With S at 0.51 and 60 frames per second, 30.6 is rounded up to 31;
    // with S at 0.5 the result is exactly 30.
    if (frames > static_cast<double>(kMostFrames))
        return s.fail("S at this frame rate is more than " + std::to_string(kMostFrames) +
                      " frames");
    const auto n = static_cast<std::int64_t>(frames);
    s.session().runFrames(n);
    return true;
}

// --- The player -------------------------------------------------------------------------

// A method named as CLASS.METHOD [ARG] that a control's binding must call.
struct MethodRef {
    const ClassInfo* cls = nullptr;
    // Null means that a binding to any instance of the class will do.
    Component* instance = nullptr;  // only this instance (CLASS[I], CLASS@/path), else any
    std::string method;
    // Kept apart from the value, so that leaving the argument out matches bindings with any
    // argument.
    bool hasArg = false;
    Value arg;
    std::string text;  // as written, for messages
};

// Argument i as CLASS.METHOD: the parsed target and the method; nullptr when it fails.
const MethodInfo* namedMethod(Step& s, std::size_t i, Target& t) {
    std::string why;
    // The comma records the failure and then returns null, because fail itself returns a bool.
    if (!Target::parseMember(s.word(i), t, why)) return s.fail(why), nullptr;
    const ClassInfo* cls = TargetResolver::classNamed(t.className, why);
    if (!cls) return s.fail(why), nullptr;
    if (const MethodInfo* m = cls->method(t.member)) return m;
    // Lists the class's methods, so that a misspelt name can be put right from the message.
    s.fail(cls->name() + " has no method \"" + t.member + "\" (methods: " +
           TargetResolver::names(cls->methods(), [](const MethodInfo& m) { return m.name; }) + ")");
    return nullptr;
}

// Fills a MethodRef from word i. With allowArg the word after it, if there is one, becomes the
// argument to match. Returns false with the failure already reported.
bool methodRef(Step& s, std::size_t i, bool allowArg, MethodRef& out) {
    Target t;
    if (!namedMethod(s, i, t)) return false;
    std::string why;
    out.cls = TargetResolver::classNamed(t.className, why);
    // A plain CLASS.METHOD leaves the instance open. When the word picks one, it has to exist now.
    if (t.pick != Target::Pick::Live) {
        out.instance = s.resolver().instance(t, why);
        if (!out.instance) return s.fail(why);
    }
    out.method = t.member;
    out.text = s.word(i);
    if (allowArg && s.count() > i + 1) {
        out.hasArg = true;
        out.arg = s.value(i + 1);
        out.text += " " + s.word(i + 1);
    }
    return true;
}

// True when binding b calls the method m describes. The class must be the very same one, so a
// binding to a derived class does not match.
bool calls(const Binding& b, const MethodRef& m) {
    Component* c = b.target.get();
    if (!c || c->classInfo() != m.cls || b.method != m.method) return false;
    if (m.instance && c != m.instance) return false;
    if (!m.hasArg) return true;
    // A binding without an argument holds monostate and does not match a reference that gives one.
    return !std::holds_alternative<std::monostate>(b.arg) && valuesEqual(b.arg, m.arg);
}

// The controls of type W whose `list` has a binding that calls m; active ones (object active
// in the hierarchy) and the others separately.
template <class W>
void boundControls(World& w, const MethodRef& m, std::vector<Binding> W::*list,
                   std::vector<W*>& active, std::vector<W*>& inactive) {
    // Asks for inactive components as well, so that a failed search can name controls that would
    // match but are hidden.
    for (W* c : w.componentsOf<W>(false)) {
        // One flag per control, so a control with two matching bindings is listed once and does
        // not look like two.
        bool hit = false;
        for (const Binding& b : c->*list) hit = hit || calls(b, m);
        if (hit) (c->object().activeInHierarchy() ? active : inactive).push_back(c);
    }
}

template <class W>
std::string paths(const std::vector<W*>& cs) {
    // Joins at most 8 paths and marks the rest with dots, to keep messages short.
    std::string s;
    for (std::size_t i = 0; i < cs.size() && i < 8; ++i)
        s += (i ? ", " : "") + cs[i]->object().path();
    if (cs.size() > 8) s += ", ...";
    return s;
}

// Returns the one active control of type W whose list calls m. None or several is a failure:
// picking one of several would let a scenario press the wrong control unnoticed. The failure is
// reported here, so callers only return false on null.
template <class W>
W* pickControl(Step& s, const MethodRef& m, std::vector<Binding> W::*list, const char* kind,
               const char* binding) {
    std::vector<W*> active, inactive;
    boundControls(s.world(), m, list, active, inactive);
    if (active.size() == 1) return active[0];
    const std::string what = std::string(binding) + " binding that calls " + m.text;
    if (active.empty()) {
        std::string hint;
        if (!inactive.empty()) hint = "; inactive ones do: " + paths(inactive);
        // Searches again without the argument, to tell a wrong argument from a method that no
        // active control calls.
        if (m.hasArg) {
            MethodRef any = m;
            any.hasArg = false;
            std::vector<W*> a, i;
            boundControls(s.world(), any, list, a, i);
            if (!a.empty())
                hint += "; active ones call " + m.cls->name() + "." + m.method +
                        " with other arguments: " + paths(a);
        }
        s.fail("no " + std::string(kind) + " active in the hierarchy has a " + what + hint);
        return nullptr;
    }
    // Several match. An argument could narrow them down, so the message suggests one only if none
    // was given.
    s.fail(std::to_string(active.size()) + " " + kind + "s active in the hierarchy have a " + what +
           " (" + paths(active) + ")" + ": " + (m.hasArg ? "" : "give the argument, or ") +
           "name the control's object instead");
    return nullptr;
}

// Why a control refuses input, or "" when it takes it.
template <class W>
std::string refusal(W& c) {
    if (!c.object().activeInHierarchy())
        return c.object().path() + " is not active in the hierarchy";
    if (!c.interactable)
        return "the " + std::string(c.className()) + " on " + c.object().path() +
               " is not interactable";
    if (!c.enabled())
        return "the " + std::string(c.className()) + " on " + c.object().path() + " is disabled";
    return {};
}

// Shared by tap and click, so both refuse and act in the same way.
bool tapButton(Step& s, Button& b) {
    if (const std::string why = refusal(b); !why.empty())
        return s.fail("the tap is refused: " + why);
    // Told before the events, so the tap comes ahead of anything its handlers narrate.
    s.narrate("you tap " + b.object().path());
    // A tap: the pointer goes down and comes up on the button, which makes the click.
    b.pointerDown();
    b.pointerUp();
    b.click();
    return true;
}

bool tap(Step& s) {
    if (!s.needArgs(1, 2)) return false;
    MethodRef m;
    if (!methodRef(s, 0, true, m)) return false;
    // The control is found by its click bindings, but the whole tap runs, so its pointer-down and
    // pointer-up bindings fire too.
    Button* b = pickControl<Button>(s, m, &Button::onClick, "button", "click");
    return b && tapButton(s, *b);
}

// Takes the button by its object, which helps where tap finds several buttons for one method.
bool click(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    Resolved r;
    if (!s.target(0, r)) return false;
    std::string why;
    Button* b = s.resolver().typed<Button>(r, "Button", why);
    if (!b) return s.fail(why);
    return tapButton(s, *b);
}

// One half of a tap, without the click. A press lasts over the frames that follow until a release
// is sent, which is how a scenario holds a driving button.
bool pointer(Step& s, bool down) {
    if (!s.needArgs(1, 2)) return false;
    MethodRef m;
    if (!methodRef(s, 0, true, m)) return false;
    // Press and release search different lists, so each must name a method bound to its own event.
    Button* b = pickControl<Button>(s, m, down ? &Button::onPointerDown : &Button::onPointerUp,
                                    "control", down ? "pointer-down" : "pointer-up");
    if (!b) return false;
    if (const std::string why = refusal(*b); !why.empty())
        return s.fail(std::string(down ? "the press" : "the release") + " is refused: " + why);
    s.narrate(std::string(down ? "you press " : "you let go of ") + b->object().path());
    if (down)
        b->pointerDown();
    else
        b->pointerUp();
    return true;
}

// The first word names either a method that the slider's value-changed binding calls, or the
// slider's object. All checks come before the drag, so a refused one changes nothing.
bool slide(Step& s) {
    if (!s.needArgs(2, 2)) return false;
    double v;
    if (!s.number(1, "V", v)) return false;
    Target t;
    std::string why;
    if (!Target::parse(s.word(0), t, why)) return s.fail(why);
    Slider* slider = nullptr;
    // CLASS.NAME is a method when the class has a method of that name, else a field target.
    bool byMethod = false;
    // Only a plain CLASS.NAME can be a method. An index or a child path after it can only mean an
    // object.
    if (t.base == Target::Base::Class && !t.member.empty() && !t.hasMemberIndex &&
        t.children.empty()) {
        const ClassInfo* cls = TargetResolver::classNamed(t.className, why);
        if (!cls) return s.fail(why);
        const bool isMethod = cls->method(t.member) != nullptr;
        const bool isField = cls->field(t.member) != nullptr;
        // With both, either reading could be meant, so the command fails and asks for the object.
        if (isMethod && isField)
            return s.fail(cls->name() + " has both a method and a field named " + t.member +
                          ": name the slider's object instead");
        byMethod = isMethod;
    }
    if (byMethod) {
        MethodRef m;
        if (!methodRef(s, 0, false, m)) return false;
        slider = pickControl<Slider>(s, m, &Slider::onValueChanged, "slider", "value-changed");
        if (!slider) return false;
    } else {
        // Here a CLASS.NAME is read as a field, and the slider is looked for on the object it
        // leads to.
        Resolved r;
        if (!s.resolver().object(t, r, why)) return s.fail(why);
        slider = s.resolver().typed<Slider>(r, "Slider", why);
        if (!slider) return s.fail(why);
    }
    if (const std::string no = refusal(*slider); !no.empty())
        return s.fail("the drag is refused: " + no);
    s.narrate("you slide " + slider->object().path() + " to " + s.word(1));
    slider->drag(static_cast<float>(v));
    return true;
}

bool key(Step& s) {
    if (!s.needArgs(2, 2)) return false;
    // The key is looked up before anything is narrated, so an unknown one leaves no trace in the
    // story.
    const std::optional<Key> k = keyFromName(s.word(1));
    if (!k)
        return s.fail("unknown key \"" + s.word(1) +
                      "\" (keys: escape, return, left-ctrl, right-ctrl, a to z)");
    if (s.word(0) == "down") {
        s.narrate("you press the " + s.word(1) + " key");
        // The key stays down until "key up" is given, also across later frames.
        s.world().input().pressKey(*k);
    } else {
        s.narrate("you let go of the " + s.word(1) + " key");
        s.world().input().releaseKey(*k);
    }
    return true;
}

bool axis(Step& s) {
    if (!s.needArgs(2, 2)) return false;
    const std::string& name = s.word(0);
    // Only these three names are accepted, so a misspelt axis fails at once and does not pass
    // without effect.
    if (name != "Horizontal" && name != "Vertical" && name != "Jump")
        return s.fail("unknown axis \"" + name + "\" (axes: Horizontal, Vertical, Jump)");
    double v;
    if (!s.number(1, "V", v)) return false;
    if (v < -1 || v > 1) return s.fail("an axis is held between -1 and 1");
    s.narrate("you hold " + name + " at " + s.word(1));
    // The value is held until another command sets it; 0 lets go.
    s.world().input().setAxis(name, static_cast<float>(v));
    return true;
}

// Follows a link by its name. An unknown link is reported before a disabled label, so the message
// gives the links that do exist.
bool link(Step& s) {
    if (!s.needArgs(2, 2)) return false;
    Resolved r;
    if (!s.target(0, r)) return false;
    std::string why;
    RichText* label = s.resolver().typed<RichText>(r, "RichText", why);
    if (!label) return s.fail(why);
    const std::string& name = s.word(1);
    if (!label->hasLink(name))
        return s.fail(
            "the label on " + r.object->path() + " has no link \"" + name + "\" (links: " +
            TargetResolver::names(label->links(), [](const std::string& l) { return l; }) + ")");
    if (!label->isActiveAndEnabled())
        return s.fail("the click is refused: the label on " + r.object->path() +
                      " is disabled or not active in the hierarchy");
    s.narrate("you follow the link " + name + " on " + r.object->path());
    label->clickLink(name);
    return true;
}

// Succeeds even when the route is not finished. Whether the level was won is for later
// expectations to check.
bool autoplay(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    double seconds;
    if (!s.nonNegative(0, "SECONDS", seconds)) return false;
    // The callback holds s by reference. That works because the Autoplay object lives only for
    // this statement.
    Autoplay(s.session(), [&s](const std::string& what) { s.narrate(what); }).run(seconds);
    return true;
}

// --- Direct -----------------------------------------------------------------------------

// Checks `arg` against what a method (or event) takes.
bool argumentFits(Step& s, const std::string& what, const FieldOps* takes, const Value& arg) {
    // Methods and events are checked by the same rule: a temporary MethodInfo carries the name and
    // the argument type, so an event's messages read like a method's.
    MethodInfo probe;
    probe.name = what;
    probe.arg = takes;
    std::string why;
    if (probe.accepts(arg, why)) return true;
    return s.fail(why);
}

// Invokes the method directly, with no control, no narration and no check that a player could do
// it.
bool call(Step& s) {
    if (!s.needArgs(1, 2)) return false;
    Target t;
    const MethodInfo* m = namedMethod(s, 0, t);
    if (!m) return false;
    std::string why;
    // An empty Value stands for no argument, and the check below decides whether the method
    // accepts that.
    const Value arg = s.count() > 1 ? s.value(1) : Value();
    if (!argumentFits(s, m->name, m->arg, arg)) return false;
    // The instance is looked up last, after the method and its argument have been checked.
    Component* c = s.resolver().instance(t, why);
    if (!c) return s.fail(why);
    m->invoke(*c, arg);
    return true;
}

bool raise(Step& s) {
    if (!s.needArgs(1, 2)) return false;
    Target t;
    std::string why;
    if (!Target::parseMember(s.word(0), t, why)) return s.fail(why);
    // Anything that picks an instance is refused, since the event is looked up on the class.
    if (t.pick != Target::Pick::Live)
        return s.fail("an event belongs to its class: write CLASS.EVENT");
    const ClassInfo* cls = TargetResolver::classNamed(t.className, why);
    if (!cls) return s.fail(why);
    const EventInfo* e = cls->event(t.member);
    if (!e)
        return s.fail(
            cls->name() + " has no event \"" + t.member + "\" (events: " +
            TargetResolver::names(cls->events(), [](const EventInfo& ei) { return ei.name; }) +
            ")");
    const Value arg = s.count() > 1 ? s.value(1) : Value();
    if (!argumentFits(s, e->name, e->arg, arg)) return false;
    e->raise(arg);
    return true;
}

// The party a trigger notice names, as the physics step names it: the object of the nearest
// rigid body at or above BODY (a car of several colliders enters as its body), else BODY.
SceneObject& noticeParty(SceneObject& body) {
    // Starts at the object itself, so a wheel under a car body gives the car, and an object that
    // has its own body gives itself.
    for (SceneObject* o = &body; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->className() == "Rigidbody") return *o;
    return body;
}

// Delivers the notice without moving anything: the body need not be near the trigger, and its
// position stays the same.
bool trigger(Step& s, World::TriggerPhase phase) {
    if (!s.needArgs(2, 2)) return false;
    Resolved trig, body;
    if (!s.target(0, trig) || !s.target(1, body)) return false;
    s.world().deliverTrigger(*trig.object, noticeParty(*body.object), phase);
    return true;
}

// Moves an object in one of three forms, told apart by the second word and then the third. Each
// form reads all its numbers before it moves anything.
bool place(Step& s) {
    if (!s.needArgs(4, 7)) return false;
    Resolved r;
    if (!s.target(0, r)) return false;
    Transform& tr = r.object->transform();
    double x;
    // An unquoted number here means coordinates. An object whose name is a number must be quoted
    // to be taken as OTHER.
    if (!s.arg(1).quoted && ScriptValue::number(s.word(1), x)) {
        // place TARGET X Y Z [RX RY RZ]
        if (s.count() != 4 && s.count() != 7)
            return s.fail("write place TARGET X Y Z or place TARGET X Y Z RX RY RZ");
        // Word i goes to v[i - 1], so X to Z fill 0 to 2 and the optional angles 3 to 5. Six slots
        // are enough because the count is 4 or 7 here.
        double v[6];
        for (std::size_t i = 1; i < s.count(); ++i)
            if (!s.number(i, "each coordinate", v[i - 1])) return false;
        tr.setPosition(
            {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
        // Without angles the object keeps its rotation.
        if (s.count() == 7)
            tr.setRotation(Quat::euler(static_cast<float>(v[3]), static_cast<float>(v[4]),
                                       static_cast<float>(v[5])));
        return true;
    }
    Resolved other;
    if (!s.target(1, other)) return false;
    const Vec3 at = other.object->transform().position();
    if (s.word(2) == "ahead") {
        // place TARGET OTHER ahead D
        double d;
        if (!s.needArgs(4, 4) || !s.number(3, "D", d)) return false;
        // The distance runs along the other object's forward direction, so it follows the way that
        // object faces.
        Vec3 p = at + other.object->transform().forward() * static_cast<float>(d);
        // Keeps the other object's height when it looks up or down. A tilted forward then covers
        // less than D over the ground.
        p.y = at.y;
        tr.setPosition(p);
        return true;
    }
    // place TARGET OTHER DX DY DZ
    if (s.count() != 5)
        return s.fail("write place TARGET OTHER DX DY DZ or place TARGET OTHER ahead D");
    double d[3];
    for (std::size_t i = 2; i < 5; ++i)
        if (!s.number(i, "each offset", d[i - 2])) return false;
    // The offsets are added along the world's axes and do not turn with the other object.
    tr.setPosition(
        at + Vec3{static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])});
    return true;
}

// Sets the object's own flag only, so an object shown under a hidden parent is still not active in
// the hierarchy.
bool showHide(Step& s, bool show) {
    if (!s.needArgs(1, 1)) return false;
    Resolved r;
    if (!s.target(0, r)) return false;
    r.object->setActive(show);
    return true;
}

// --- Outside services -------------------------------------------------------------------

bool adnet(Step& s) {
    std::string why;
    const std::string& what = s.word(0);
    if (what == "fill") {
        if (!s.needArgs(2, 2)) return false;
        // Any other word is refused, so a typo is not taken as off.
        if (s.word(1) != "on" && s.word(1) != "off")
            return s.fail("write adnet fill on or adnet fill off");
        return s.session().setAdFill(s.word(1) == "on", why) || s.fail(why);
    }
    if (what == "latency") {
        double seconds;
        if (!s.needArgs(2, 2) || !s.nonNegative(1, "S", seconds)) return false;
        return s.session().setAdLatency(seconds, why) || s.fail(why);
    }
    if (what == "cap") {
        double first, every;
        if (!s.needArgs(3, 3) || !s.nonNegative(1, "FIRST", first) ||
            !s.nonNegative(2, "EVERY", every))
            return false;
        return s.session().setAdCap(first, every, why) || s.fail(why);
    }
    // The forms with values have returned by now; close and finish are left, and they take no
    // further word.
    if (!s.needArgs(1, 1)) return false;
    if (what == "close") {
        // Closing and finishing are things a player does, so they are narrated. The settings above
        // are not.
        s.narrate("you close the ad");
        return s.session().closeAd(why) || s.fail(why);
    }
    s.narrate("you watch the rewarded video to its end");
    return s.session().finishRewarded(why) || s.fail(why);
}

bool remote(Step& s) {
    using Mode = ScenarioSession::RemoteMode;
    std::string why;
    // Word 0 is read only when there is one. A bare "remote" gets an empty string, passes the
    // tests below and fails at the word count.
    const std::string& what = s.count() > 0 ? s.word(0) : std::string();
    // These words are modes only when they stand alone. With a second word, as in "remote ok 1",
    // the first is taken as a key.
    if (s.count() == 1 && (what == "pending" || what == "ok" || what == "unavailable")) {
        const Mode m = what == "pending" ? Mode::Pending
                       : what == "ok"    ? Mode::Ok
                                         : Mode::Unavailable;
        // The seconds matter only to the throttled mode, so the other modes pass 0.
        return s.session().setRemoteMode(m, 0, why) || s.fail(why);
    }
    // The word fail is taken for this form whatever follows, so it cannot be used as a key.
    if (what == "fail") {
        if (s.count() == 2 && s.word(1) == "error")
            return s.session().setRemoteMode(Mode::Error, 0, why) || s.fail(why);
        double seconds;
        if (s.count() == 3 && s.word(1) == "throttled") {
            if (!s.nonNegative(2, "S", seconds)) return false;
            return s.session().setRemoteMode(Mode::Throttled, seconds, why) || s.fail(why);
        }
        return s.fail("write remote fail error or remote fail throttled S");
    }
    if (!s.needArgs(2, 2)) return false;
    // The value goes over as the text that was written.
    return s.session().setRemoteValue(s.word(0), s.word(1), why) || s.fail(why);
}

// The word mark is checked by the table, so only the count is tested here.
bool journal(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    s.session().journal().mark();
    return true;
}

}  // namespace

// Built on the first call and not changed afterwards, so the pointers that find returns stay
// valid. The lambdas capture nothing, which lets them convert to the plain function pointer in
// CommandEntry; they give two commands one shared function with a fixed argument.
const std::vector<CommandEntry>& Commands::all() {
    static const std::vector<CommandEntry> kAll = {
        {"prefs", "prefs int KEY V | prefs float KEY V", "stores a preference", "int|float", prefs},
        {"launch", "launch", "starts the application as a player would: build index 0", "", launch},
        {"load", "load SCENE", "loads that scene by name, as a scene change would", "", load},
        {"restart", "restart", "ends the application (the store written out) and starts it again",
         "", restart},
        {"set", "set CLASS.FIELD V", "sets a static field or a field of the live instance", "",
         set},
        {"frame-rate", "frame-rate HZ", "frames per second from here on (60 at first)", "",
         frameRate},
        {"frames", "frames N", "runs N frames", "", frames},
        {"wait", "wait S", "runs frames until S seconds of real time have passed", "", wait},
        {"tap", "tap CLASS.METHOD [ARG]",
         "taps the one active button whose click binding calls that method", "", tap},
        {"click", "click TARGET", "clicks the button on that object", "", click},
        {"press", "press CLASS.METHOD [ARG]",
         "pointer down on the one active control whose down binding calls that method", "",
         [](Step& s) { return pointer(s, true); }},
        {"release", "release CLASS.METHOD [ARG]",
         "pointer up on the one active control whose up binding calls that method", "",
         [](Step& s) { return pointer(s, false); }},
        {"slide", "slide CLASS.METHOD V | slide TARGET V", "drags a slider to V", "", slide},
        {"key", "key down KEY | key up KEY",
         "a key goes down / up (escape, return, left-ctrl, right-ctrl, letters)", "down|up", key},
        {"axis", "axis NAME V", "holds a named input axis at V until changed", "", axis},
        {"link", "link TARGET NAME", "clicks the hyperlink NAME in the rich-text label on TARGET",
         "", link},
        {"autoplay", "autoplay SECONDS",
         "plays the active level along its route, as a player would, until it ends or SECONDS of "
         "game time pass",
         "", autoplay},
        {"call", "call CLASS.METHOD [ARG]", "calls a public method of the live instance", "", call},
        {"raise", "raise CLASS.EVENT [ARG]", "raises a process-wide event", "", raise},
        {"enter", "enter TRIGGER BODY",
         "BODY (its rigid body's object) enters the trigger volume of TRIGGER", "",
         [](Step& s) { return trigger(s, World::TriggerPhase::Enter); }},
        {"leave", "leave TRIGGER BODY",
         "BODY (its rigid body's object) leaves the trigger volume of TRIGGER", "",
         [](Step& s) { return trigger(s, World::TriggerPhase::Leave); }},
        {"place",
         "place TARGET X Y Z [RX RY RZ] | place TARGET OTHER DX DY DZ | place TARGET OTHER ahead D",
         "sets the world pose", "", place},
        {"show", "show TARGET", "sets the object's own active flag", "",
         [](Step& s) { return showHide(s, true); }},
        {"hide", "hide TARGET", "clears the object's own active flag", "",
         [](Step& s) { return showHide(s, false); }},
        {"adnet",
         "adnet fill on|off | adnet latency S | adnet cap FIRST EVERY | adnet close | adnet "
         "finish",
         "steers the simulated ad network", "fill|latency|cap|close|finish", adnet},
        {"remote",
         "remote KEY V | remote fail error | remote fail throttled S | remote pending | remote ok "
         "| remote unavailable",
         "steers the remote configuration backend", "", remote},
        {"journal", "journal mark", "later journal expectations look only after this point", "mark",
         journal},
    };
    return kAll;
}

// Compares whole names, case included, and returns null for an unknown word.
const CommandEntry* Commands::find(const std::string& name) {
    for (const CommandEntry& c : all())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace triform
