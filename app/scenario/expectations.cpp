/*
 * Carries out the `expect` lines of a scenario by comparing the live session with what the script
 * wrote. find() turns the word after `expect` into a row of the table in all(), and that row's
 * function receives the Step holding the arguments. A check tests its argument count, resolves its
 * objects, fields or patterns, reads the current value and returns true if it holds. A line that
 * cannot be checked, such as one naming an unknown parameter, ends in fail(), while a value that
 * differs ends in mismatch() with the expected and found texts. The checks keep nothing between
 * calls, so a result depends only on the line and the state at that moment.
 */
#include "app/scenario/expectations.h"

#include <cmath>
#include <memory>

#include "app/scenario/script_value.h"
#include "app/scenario/step.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace triform {

namespace {

// Sections: objects and poses; fields and preferences; widgets, audio and animation;
// components known by name (physics, navigation, camera, vehicles); engine state; the journal;
// the table.

constexpr double kTolerance = 0.0001;

// Numbers and vectors in messages go through ScriptValue, so all checks here print them alike.
// Float values widen to double on the way in.
std::string fmt(double d) {
    return ScriptValue::formatNumber(d);
}
std::string fmt(Vec3 v) {
    return ScriptValue::formatVector(v);
}

// The target word (first argument) of an expectation that is about one object.
bool one(Step& s, std::size_t min, std::size_t max, Resolved& r) {
    // The count is tested first, so target() has a word at index 0 to resolve. That holds only
    // while callers pass a min of at least 1. On false the caller just returns, with r not to be
    // used.
    return s.needArgs(min, max) && s.target(0, r);
}

// --- Objects and poses ------------------------------------------------------------------

bool ownFlag(Step& s, bool want) {
    // Looks at the object's own flag and ignores its parents: an object that is set active under a
    // hidden parent still passes `shown` here, though it fails `active`.
    Resolved r;
    if (!one(s, 1, 1, r)) return false;
    if (r.object->activeSelf() == want) return true;
    return s.mismatch(r.object->path() + (want ? " shown (its own active flag set)"
                                               : " hidden (its own active flag clear)"),
                      want ? "hidden" : "shown");
}

// Walks from the object up through its parents and returns the path of the nearest one whose own
// flag is clear. With A/B/C where A and B are both hidden, starting at C gives A/B, not A. The
// result is empty when no flag on the way up is clear.
std::string firstInactive(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return p->path();
    return {};
}

// Unlike ownFlag, this depends on the whole chain of parents, so the message for a failed `active`
// names the object that causes it, which is often not the target itself.
bool hierarchyFlag(Step& s, bool want) {
    Resolved r;
    if (!one(s, 1, 1, r)) return false;
    if (r.object->activeInHierarchy() == want) return true;
    // Only this direction has a culprit to name: when the object was wanted inactive but is
    // active, there is no hidden object for firstInactive to find.
    if (want)
        return s.mismatch(r.object->path() + " active in the hierarchy",
                          "inactive (" + firstInactive(*r.object) + " is hidden)");
    return s.mismatch(r.object->path() + " inactive in the hierarchy", "active");
}

// Compares the component's own enabled flag alone. An enabled component on an object that is
// inactive in the hierarchy still passes `enabled`.
bool componentFlag(Step& s, bool want) {
    Resolved r;
    if (!one(s, 2, 2, r)) return false;
    std::string why;
    Component* c = s.resolver().componentNamed(r, s.word(1), why);
    // A component that cannot be found fails the line in both directions, so `disabled` does not
    // pass merely because the component is absent.
    if (!c) return s.fail(why);
    if (c->enabled() == want) return true;
    return s.mismatch(
        "the " + s.word(1) + " on " + r.object->path() + (want ? " enabled" : " disabled"),
        want ? "disabled" : "enabled");
}

// Reads three consecutive arguments starting at index from. The caller must already have checked
// that they exist. out is written only after all three parse, so a bad coordinate leaves it
// unchanged.
bool readVector(Step& s, std::size_t from, Vec3& out) {
    double v[3];
    for (std::size_t i = 0; i < 3; ++i)
        if (!s.number(from + i, "each coordinate", v[i])) return false;
    // Script numbers are parsed as doubles and narrowed here, so a typed coordinate gets the same
    // float rounding as the values it is compared with.
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    return true;
}

// i is the index of the optional last argument. For position it is 4: with four arguments count()
// <= 4 holds and the fallback stays, with five the word at index 4 is read and must not be
// negative.
bool optionalTolerance(Step& s, std::size_t i, double fallback, double& tol) {
    tol = fallback;
    return s.count() <= i || s.nonNegative(i, "TOL", tol);
}

bool position(Step& s) {
    Resolved r;
    Vec3 want;
    double tol;
    if (!one(s, 4, 5, r) || !readVector(s, 1, want) || !optionalTolerance(s, 4, kTolerance, tol))
        return false;
    // The tolerance is a straight-line distance, not a limit per axis. With TOL 0.1, an offset of
    // 0.08 on both x and z is about 0.113 away and does not pass.
    const Vec3 at = r.object->transform().position();
    const double d = distance(at, want);
    if (d <= tol) return true;
    return s.mismatch(r.object->path() + " at " + fmt(want) + " (within " + fmt(tol) + ")",
                      fmt(at) + ", " + fmt(d) + " away");
}

// Works like position, but TOL is in degrees and defaults to 0.01 instead of kTolerance.
bool euler(Step& s) {
    Resolved r;
    Vec3 want;
    double tol;
    if (!one(s, 4, 5, r) || !readVector(s, 1, want) || !optionalTolerance(s, 4, 0.01, tol))
        return false;
    const Quat q = r.object->transform().rotation();
    // One rotation can be written as many Euler triples, so the angle between the two rotations is
    // measured instead of comparing x, y and z. A wanted yaw of 370 therefore matches an object
    // turned by 10.
    const double angle = angleBetween(q, Quat::euler(want));
    if (angle <= tol) return true;
    return s.mismatch(
        r.object->path() + " turned " + fmt(want) + " (within " + fmt(tol) + " degrees)",
        fmt(q.eulerAngles()) + ", " + fmt(angle) + " degrees off");
}

// OTHER's position is read when the line runs, so the check compares where both objects are now.
// Rotation plays no part; placed covers that.
bool atOther(Step& s) {
    Resolved r, o;
    double tol;
    if (!one(s, 2, 3, r) || !s.target(1, o) || !optionalTolerance(s, 2, kTolerance, tol))
        return false;
    const Vec3 a = r.object->transform().position(), b = o.object->transform().position();
    const double d = distance(a, b);
    if (d <= tol) return true;
    return s.mismatch(
        r.object->path() + " at " + o.object->path() + " " + fmt(b) + " (within " + fmt(tol) + ")",
        fmt(a) + ", " + fmt(d) + " away");
}

bool nearFar(Step& s, bool near) {
    Resolved r, o;
    double limit;
    if (!one(s, 3, 3, r) || !s.target(1, o) || !s.nonNegative(2, "D", limit)) return false;
    const double d = distance(r.object->transform().position(), o.object->transform().position());
    // The boundary belongs to near: at a distance of exactly 5 with D 5, `near` holds and `far`
    // does not. For the same objects and D, the two are opposites, and this must stay so if either
    // comparison changes.
    if (near ? d <= limit : d > limit) return true;
    return s.mismatch(r.object->path() + (near ? " within " : " farther than ") + fmt(limit) +
                          " of " + o.object->path(),
                      fmt(d) + " apart");
}

// Checks position and rotation together, relative to OTHER. The words `up` and `yaw` are fixed
// markers that keep H and A from being confused, so the arguments sit at indexes 0 and 1 for the
// objects, 3 and 5 for the numbers and 6 for the optional TOL.
bool placed(Step& s) {
    Resolved r, o;
    if (!one(s, 6, 7, r) || !s.target(1, o)) return false;
    // Accepts the word fully lower or fully upper case; a mixed form such as Up is refused with
    // the usage text.
    auto keyword = [&](std::size_t i, const char* lower, const char* upper) {
        return s.word(i) == lower || s.word(i) == upper;
    };
    if (!keyword(2, "up", "UP") || !keyword(4, "yaw", "YAW"))
        return s.fail("write expect placed TARGET OTHER up H yaw A [TOL]");
    double h, a, tol;
    if (!s.number(3, "H", h) || !s.number(5, "A", a) || !optionalTolerance(s, 6, kTolerance, tol))
        return false;
    const Transform& ot = o.object->transform();
    // H is added along the world's y axis, not along OTHER's own up direction. With OTHER at (1,
    // 0, 2) and H 1.5, the wanted point is (1, 1.5, 2) however OTHER is tilted.
    const Vec3 wantPos = ot.position() + Vec3{0, static_cast<float>(h), 0};
    const Vec3 e = ot.eulerAngles();
    // A is added to OTHER's y angle while its x and z angles are kept. An OTHER with a yaw of 90
    // and A of 180 gives a wanted yaw of 270.
    const Quat wantRot = Quat::euler(e.x, e.y + static_cast<float>(a), e.z);
    const Vec3 pos = r.object->transform().position();
    const Quat rot = r.object->transform().rotation();
    const double d = distance(pos, wantPos);
    const double angle = angleBetween(rot, wantRot);
    // TOL applies to the distance only. The angle has a fixed limit of 0.5 degrees, so a larger
    // TOL does not loosen the rotation check.
    if (d <= tol && angle <= 0.5) return true;
    return s.mismatch(r.object->path() + " at " + fmt(wantPos) + " turned " +
                          fmt(wantRot.eulerAngles()) + " (" + fmt(h) + " above " +
                          o.object->path() + ", yaw " + fmt(a) + " added)",
                      fmt(pos) + " turned " + fmt(rot.eulerAngles()) + ": " + fmt(d) + " away, " +
                          fmt(angle) + " degrees off");
}

// --- Fields and preferences -------------------------------------------------------------

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

// Leaves op untouched when the word is no operator, so the caller's default of Eq stands. Equality
// has no entry because it is written without an operator.
bool opOf(const std::string& w, Op& op) {
    static const std::pair<const char*, Op> kOps[] = {
        {"!=", Op::Ne}, {"<", Op::Lt}, {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}};
    for (const auto& [name, o] : kOps)
        if (w == name) {
            op = o;
            return true;
        }
    return false;
}

// Gives the text used in mismatch messages. The return after the switch is reached only by a value
// outside the enumerators.
const char* opName(Op op) {
    switch (op) {
        case Op::Eq:
            return "=";
        case Op::Ne:
            return "!=";
        case Op::Lt:
            return "<";
        case Op::Le:
            return "<=";
        case Op::Gt:
            return ">";
        case Op::Ge:
            return ">=";
    }
    return "=";
}

// Values within kTolerance count as equal for all six operators, which keeps them consistent with
// each other. Found 0.30001 against 0.3 differs by 0.00001, so =, <= and >= hold while <, > and !=
// do not. Found 0.3002 differs by 0.0002, so > holds.
bool compareNumbers(double found, Op op, double want) {
    const bool eq = std::abs(found - want) <= kTolerance;
    switch (op) {
        case Op::Eq:
            return eq;
        case Op::Ne:
            return !eq;
        case Op::Lt:
            return found < want && !eq;
        case Op::Le:
            return found < want || eq;
        case Op::Gt:
            return found > want && !eq;
        case Op::Ge:
            return found > want || eq;
    }
    return false;
}

// For this check the CLASS.FIELD word is itself argument 0, so the value starts at index 1, or at
// 2 after an operator. The kind of the field then decides how the value is parsed and which
// operators are allowed; only Int and Float accept the ordering ones.
bool field(Step& s) {
    if (!s.needArgs(2, 4)) return false;
    FieldSlot slot;
    if (!s.field(0, slot)) return false;
    std::string why;
    Op op = Op::Eq;
    std::size_t at = 1;
    // A word counts as an operator only if something follows it and it is unquoted. `expect A.b <`
    // and `expect A.b "<"` therefore both compare the field with the text itself.
    if (s.count() >= 3 && !s.arg(1).quoted && opOf(s.word(1), op)) at = 2;
    const FieldKind kind = slot.ops->kind;
    if (kind == FieldKind::Vec3) {
        Vec3 want, found;
        if (op != Op::Eq && op != Op::Ne) return s.fail("a vector compares with = or != only");
        if (s.count() != at + 3)
            return s.fail(slot.name + " is a vector: write expect " + s.word(0) + " X Y Z");
        // readVector reports its own errors through the Step and leaves why empty, whereas
        // readVec3 only fills why. Testing why keeps a bad coordinate from being reported a second
        // time with an empty reason.
        if (!readVector(s, at, want) || !FieldAccess::readVec3(slot, found, why))
            return why.empty() ? false : s.fail(why);
        // The vectors are equal when the points lie within kTolerance of each other, the same
        // measure position uses by default.
        const bool eq = distance(found, want) <= kTolerance;
        if (eq == (op == Op::Eq)) return true;
        return s.mismatch(slot.name + " " + opName(op) + " " + fmt(want), fmt(found));
    }
    if (s.count() != at + 1)
        return s.fail(
            "write expect CLASS.FIELD V or expect CLASS.FIELD OP V (OP: <, <=, >, >=, !=)");
    const std::string& word = s.word(at);
    const std::string expected =
        slot.name + " " + opName(op) + " " + (s.arg(at).quoted ? "\"" + word + "\"" : word);
    // Both kinds are compared by scene object: a component field is reduced to an object by
    // readObject, and the script names a TARGET. The check therefore tells which object is
    // referred to, not which component on it.
    if (kind == FieldKind::Object || kind == FieldKind::Component) {
        if (op != Op::Eq && op != Op::Ne) return s.fail("a reference compares with = or != only");
        SceneObject* found = nullptr;
        if (!FieldAccess::readObject(slot, found, why)) return s.fail(why);
        SceneObject* want = nullptr;
        // The word none leaves want null, so it equals an unset reference. Any other word must
        // resolve to an object, or the line fails even with !=.
        if (word != "none") {
            Resolved r;
            if (!s.target(at, r)) return false;
            want = r.object;
        }
        if ((found == want) == (op == Op::Eq)) return true;
        return s.mismatch(expected, found ? found->path() : "none");
    }
    Value found;
    if (!FieldAccess::read(slot, found, why)) return s.fail(why);
    if (kind == FieldKind::Int || kind == FieldKind::Float) {
        double want, f = 0;
        if (!s.number(at, "V", want)) return false;
        // Ints and floats are both widened to double here, so an Int field follows the same
        // tolerance rule as a Float one.
        asNumber(found, f);
        if (compareNumbers(f, op, want)) return true;
        return s.mismatch(expected, toString(found));
    }
    if (op != Op::Eq && op != Op::Ne)
        return s.fail(slot.name + " is " + FieldAccess::kindName(kind) +
                      ": it compares with = or != only");
    if (kind == FieldKind::Bool) {
        const Value want = s.value(at);
        // The script word must itself parse as a bool. Without this test a word such as 1 would
        // hold another type in the variant, which never equals a bool, and != would then always
        // pass.
        if (!std::holds_alternative<bool>(want))
            return s.fail(slot.name + " is a bool: write true or false");
        if ((want == found) == (op == Op::Eq)) return true;
        return s.mismatch(expected, toString(found));
    }
    // Texts, choices and asset names compare as text ("none" stands for no asset).
    std::string text = toString(found);
    if (kind == FieldKind::Asset && text.empty()) text = "none";
    if ((text == word) == (op == Op::Eq)) return true;
    return s.mismatch(expected, kind == FieldKind::String ? "\"" + text + "\"" : text);
}

// Distinguishes a key that was never written from one with a stored value, and an int from a
// float, because the type of a stored preference is part of what is checked.
bool pref(Step& s) {
    if (!s.needArgs(2, 2)) return false;
    const std::string& key = s.word(0);
    // raw() gives the stored value with its type, and an empty optional when there is none, so a
    // missing key is not mistaken for a stored zero.
    const std::optional<PreferenceValue> stored = s.world().prefs().raw(key);
    auto describe = [&]() -> std::string {
        if (!stored) return "absent (never written)";
        if (const auto* i = std::get_if<std::int32_t>(&*stored))
            return std::to_string(*i) + " (an int)";
        // Anything that is not an int32 is taken to be a float. If PreferenceValue gains another
        // type, std::get<float> would throw for it both here and in the comparison below.
        return fmt(std::get<float>(*stored)) + " (a float)";
    };
    // Only the unquoted word means that the key is missing; a quoted one goes on to be read as a
    // number.
    if (s.word(1) == "absent" && !s.arg(1).quoted) {
        if (!stored) return true;
        return s.mismatch(key + " absent", describe());
    }
    double want;
    if (!s.number(1, "V", want)) return false;
    bool ok = false;
    if (stored) {
        if (const auto* i = std::get_if<std::int32_t>(&*stored))
            ok = ScriptValue::looksInteger(s.word(1)) && static_cast<double>(*i) == want;
        else
            ok = std::abs(static_cast<double>(std::get<float>(*stored)) - want) <= kTolerance;
    }
    if (ok) return true;
    return s.mismatch(key + " = " + s.word(1) +
                          (ScriptValue::looksInteger(s.word(1)) ? " (an int)" : " (a float)"),
                      describe());
}

// --- Widgets, audio and animation -------------------------------------------------------

bool text(Step& s) {
    Resolved r;
    if (!one(s, 2, 2, r)) return false;
    std::string why;
    // typed() finds the label on the resolved object or explains in why what is missing. The
    // comparison that follows is exact, including case and spaces.
    Text* label = s.resolver().typed<Text>(r, "Text or RichText", why);
    if (!label) return s.fail(why);
    if (label->text == s.word(1)) return true;
    return s.mismatch("the text on " + r.object->path() + " is \"" + s.word(1) + "\"",
                      "\"" + label->text + "\"");
}

// Reads only the button's own flag; whether its object is shown or active does not matter here.
bool interactableFlag(Step& s, bool want) {
    Resolved r;
    if (!one(s, 1, 1, r)) return false;
    std::string why;
    Button* b = s.resolver().typed<Button>(r, "Button", why);
    if (!b) return s.fail(why);
    if (b->interactable == want) return true;
    return s.mismatch(
        "the button on " + r.object->path() + (want ? " interactable" : " not interactable"),
        want ? "not interactable" : "interactable");
}

// Handles boolean parameters only. The wanted value and the parameter's name are both validated
// before getBool is called, so a misspelt name fails with the list of known parameters instead of
// being compared as false.
bool animatorParam(Step& s) {
    Resolved r;
    if (!one(s, 3, 3, r)) return false;
    std::string why;
    Animator* a = s.resolver().typed<Animator>(r, "Animator", why);
    if (!a) return s.fail(why);
    const Value want = s.value(2);
    if (!std::holds_alternative<bool>(want))
        return s.fail("an animator parameter is true or false");
    const std::string& name = s.word(1);
    if (!a->hasParameter(name))
        return s.fail("the animator on " + r.object->path() + " has no parameter \"" + name +
                      "\" (parameters: " +
                      TargetResolver::names(a->parameters,
                                            [](const AnimatorParameter& p) { return p.name; }) +
                      ")");
    const bool found = a->getBool(name);
    if (found == std::get<bool>(want)) return true;
    return s.mismatch(name + " = " + s.word(2) + " on " + r.object->path(),
                      found ? "true" : "false");
}

// Checks one named clip, not whether the component plays anything at all.
bool clip(Step& s) {
    Resolved r;
    if (!one(s, 3, 3, r)) return false;
    std::string why;
    Animation* anim = s.resolver().typed<Animation>(r, "Animation", why);
    if (!anim) return s.fail(why);
    const std::string& name = s.word(1);
    const std::string& state = s.word(2);
    if (state != "playing" && state != "stopped")
        return s.fail("write expect clip TARGET NAME playing or ... stopped");
    bool known = false;
    // The clip list may hold empty entries, so each pointer is tested before its name is read; the
    // message below shows such entries as a question mark.
    for (const auto& c : anim->clips) known = known || (c && c->name == name);
    // An unknown name must fail here. Otherwise a misspelt clip is simply not playing, and
    // `stopped` would pass for it.
    if (!known)
        return s.fail(
            "the animation on " + r.object->path() + " has no clip \"" + name + "\" (clips: " +
            TargetResolver::names(anim->clips,
                                  [](const auto& c) { return c ? c->name : std::string("?"); }) +
            ")");
    const bool playing = anim->isPlaying(name);
    if (playing == (state == "playing")) return true;
    const std::string now = anim->playingClip();
    // When another clip is playing instead of the wanted one, its name is added to the found
    // state, for example: stopped (walk is playing).
    return s.mismatch(
        "clip " + name + " " + state + " on " + r.object->path(),
        playing ? "playing"
                : "stopped" + (now.empty() ? std::string() : " (" + now + " is playing)"));
}

// Shared start of the audio checks. A null result means the reason has already been reported
// through the Step, so callers return false without adding a message. r stays filled for use in
// their texts.
AudioSource* source(Step& s, std::size_t min, std::size_t max, Resolved& r) {
    if (!one(s, min, max, r)) return nullptr;
    std::string why;
    AudioSource* a = s.resolver().typed<AudioSource>(r, "AudioSource", why);
    if (!a) s.fail(why);
    return a;
}

// Gives one state per source, with playing taking precedence over paused. Stopped means neither
// flag is set. The words must match those the table passes to audioState, which compares them as
// text.
std::string playState(AudioSource& a) {
    return a.isPlaying() ? "playing" : a.isPaused() ? "paused" : "stopped";
}

bool audioState(Step& s, const char* want) {
    Resolved r;
    AudioSource* a = source(s, 1, 1, r);
    if (!a) return false;
    const std::string found = playState(*a);
    if (found == want) return true;
    return s.mismatch("the audio source on " + r.object->path() + " " + want, found);
}

bool volume(Step& s) {
    Resolved r;
    AudioSource* a = source(s, 2, 2, r);
    double want;
    if (!a || !s.number(1, "V", want)) return false;
    // The volume is compared with a tolerance because a float 0.3 widens to about 0.30000001 and
    // would not equal the double parsed from the script.
    if (std::abs(a->volume - want) <= kTolerance) return true;
    return s.mismatch("the volume of the audio source on " + r.object->path() + " = " + s.word(1),
                      fmt(a->volume));
}

bool plays(Step& s) {
    Resolved r;
    AudioSource* a = source(s, 2, 2, r);
    std::int64_t want;
    if (!a || !s.integer(1, "N", want)) return false;
    if (a->playCount() == want) return true;
    return s.mismatch("the audio source on " + r.object->path() + " played " + s.word(1) + " times",
                      std::to_string(a->playCount()) + " times");
}

// Takes two fields and an index: a field holding a material, an array field of assets, and the
// entry whose texture should be the material's main one. The same texture object is required; an
// equal name is not enough.
bool texture(Step& s) {
    if (!s.needArgs(3, 3)) return false;
    FieldSlot ms, ts;
    if (!s.field(0, ms) || !s.field(1, ts)) return false;
    std::string why;
    std::int64_t i;
    if (!s.integer(2, "I", i)) return false;
    if (ms.ops->kind != FieldKind::Asset)
        return s.fail(ms.name + " is " + FieldAccess::kindName(ms.ops->kind) + ", not a material");
    // The kind is tested first because element is meaningful only for an array. The element kind
    // must also be Asset, since the entry's address is read as an asset pointer further down.
    if (ts.ops->kind != FieldKind::Array || ts.ops->element->kind != FieldKind::Asset)
        return s.fail(ts.name + " is not an array of textures");
    // The sign is tested before the cast, which would turn -1 into a huge index. On success
    // entry() has moved ts from the array to the single element, so ts.address and ts.name mean
    // that element from here on.
    if (i < 0 || !FieldAccess::entry(ts, static_cast<std::size_t>(i), why))
        return s.fail(i < 0 ? "I must not be negative" : why);
    // Asset fields are shared pointers to Asset subclasses, which share shared_ptr's layout.
    const auto& matPtr = *static_cast<const std::shared_ptr<const Asset>*>(ms.address);
    const auto* material = dynamic_cast<const Material*>(matPtr.get());
    if (!material) return s.fail(ms.name + (matPtr ? " is not a material" : " holds no material"));
    const auto& texPtr = *static_cast<const std::shared_ptr<const Asset>*>(ts.address);
    const Texture* main = material->mainTexture.get();
    // Two missing textures do not count as a match: the material must have a main texture for the
    // check to pass.
    if (main && main == texPtr.get()) return true;
    return s.mismatch("the main texture of " + ms.name + " (" + material->name + ") is " + ts.name +
                          " (" + (texPtr ? texPtr->name : std::string("none")) + ")",
                      main ? main->name : "no texture");
}

// --- Components known by name -----------------------------------------------------------

Component* named(Step& s, const Resolved& r, const char* cls) {
    std::string why;
    Component* c = s.resolver().componentNamed(r, cls, why);
    if (!c) s.fail(why);
    return c;
}

bool kinematicFlag(Step& s, bool want) {
    Resolved r;
    if (!one(s, 1, 1, r)) return false;
    Component* body = named(s, r, "Rigidbody");
    bool found;
    std::string why;
    if (!body) return false;
    if (!FieldAccess::boolField(*body, "isKinematic", found, why)) return s.fail(why);
    if (found == want) return true;
    return s.mismatch(
        "the rigid body on " + r.object->path() + (want ? " kinematic" : " not kinematic"),
        found ? "kinematic" : "not kinematic");
}

// Compares the object in the camera's target field with OTHER. It tells whom the camera is set to
// follow, not where the camera stands.
bool cameraTarget(Step& s) {
    Resolved r, o;
    if (!one(s, 2, 2, r) || !s.target(1, o)) return false;
    Component* cam = named(s, r, "ThirdPersonCamera");
    if (!cam) return false;
    SceneObject* follows = nullptr;
    std::string why;
    if (!FieldAccess::objectField(*cam, "target", follows, why)) return s.fail(why);
    if (follows == o.object) return true;
    return s.mismatch("the camera on " + r.object->path() + " follows " + o.object->path(),
                      follows ? "it follows " + follows->path() : "it follows nothing");
}

// Shared start of the agent checks, with the same contract as source(): null means the reason has
// been reported and r must not be used.
Component* agent(Step& s, std::size_t min, std::size_t max, Resolved& r) {
    if (!one(s, min, max, r)) return nullptr;
    return named(s, r, "NavAgent");
}

// The wanted word is validated before the state is read, so a misspelling gives the usage text
// instead of a mismatch.
bool agentState(Step& s) {
    Resolved r;
    Component* a = agent(s, 2, 2, r);
    if (!a) return false;
    const std::string& want = s.word(1);
    if (want != "moving" && want != "stopped" && want != "disabled")
        return s.fail("write expect agent TARGET moving, ... stopped or ... disabled");
    std::string found = "disabled";
    // The enabled flag wins: a disabled agent is reported as disabled whatever its isStopped says,
    // so it never passes `stopped`. Moving means enabled with isStopped clear, even if the agent
    // is not changing position.
    if (a->enabled()) {
        bool isStopped;
        std::string why;
        if (!FieldAccess::boolField(*a, "isStopped", isStopped, why)) return s.fail(why);
        found = isStopped ? "stopped" : "moving";
    }
    if (found == want) return true;
    return s.mismatch("the navigation agent on " + r.object->path() + " " + want, found);
}

// Compares the agent's speed field, which is a setting and not a measured velocity.
bool agentSpeed(Step& s) {
    Resolved r;
    Component* a = agent(s, 2, 2, r);
    double want, found;
    std::string why;
    if (!a || !s.number(1, "V", want)) return false;
    if (!FieldAccess::floatField(*a, "speed", found, why)) return s.fail(why);
    if (std::abs(found - want) <= kTolerance) return true;
    return s.mismatch("the navigation agent on " + r.object->path() + " at speed " + s.word(1),
                      fmt(found));
}

// The destination is a stored point, while OTHER's position is read now. If OTHER has moved since
// the destination was set, the distance includes that movement and may exceed TOL.
bool agentDestination(Step& s) {
    Resolved r, o;
    Component* a = agent(s, 2, 3, r);
    double tol;
    if (!a || !s.target(1, o) || !optionalTolerance(s, 2, kTolerance, tol)) return false;
    Vec3 dest;
    std::string why;
    if (!FieldAccess::vec3Field(*a, "destination", dest, why)) return s.fail(why);
    const Vec3 want = o.object->transform().position();
    const double d = distance(dest, want);
    if (d <= tol) return true;
    return s.mismatch("the navigation agent on " + r.object->path() + " heading for " +
                          o.object->path() + " " + fmt(want),
                      "heading for " + fmt(dest) + ", " + fmt(d) + " away");
}

// Needs no TARGET: the single instance to ask is found through its class name. The word none is
// turned into -1, the value that currentVehicle must then hold.
bool vehicle(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    std::int64_t want = -1;
    if (s.word(0) != "none" && !s.integer(0, "N", want)) return false;
    Target t;
    std::string why;
    Target::parse("VehiclePhysics", t, why);
    Component* vp = s.resolver().instance(t, why);
    if (!vp) return s.fail(why);
    std::int64_t found;
    if (!FieldAccess::intField(*vp, "currentVehicle", found, why)) return s.fail(why);
    if (found == want) return true;
    return s.mismatch("the player drives vehicle " + s.word(0),
                      found < 0 ? "none" : "vehicle " + std::to_string(found));
}

// --- Engine state -----------------------------------------------------------------------

bool scene(Step& s) {
    if (!s.needArgs(1, 1)) return false;
    const std::string& found = s.world().activeSceneName();
    if (found == s.word(0)) return true;
    return s.mismatch("the active scene is " + s.word(0),
                      found.empty() ? "no scene is active" : found);
}

// Counts only instances whose object is active in the hierarchy. The component's own enabled flag
// is not considered, so a disabled component on an active object still counts.
bool count(Step& s) {
    if (!s.needArgs(2, 2)) return false;
    std::string why;
    const ClassInfo* cls = TargetResolver::classNamed(s.word(0), why);
    std::int64_t want;
    if (!cls) return s.fail(why);
    if (!s.integer(1, "N", want)) return false;
    std::vector<Component*> live;
    for (Component* c : s.resolver().instancesOf(*cls))
        if (c->object().activeInHierarchy()) live.push_back(c);
    // The size is cast to signed so that a negative N simply never matches instead of being
    // converted to a large unsigned number.
    if (static_cast<std::int64_t>(live.size()) == want) return true;
    return s.mismatch(
        s.word(1) + " instances of " + cls->name() + " on objects active in the hierarchy",
        std::to_string(live.size()) +
            (live.empty() ? "" : " (" + TargetResolver::listPaths(live) + ")"));
}

// Reads the world's time scale, with kTolerance absorbing the rounding of the stored value.
bool timescale(Step& s) {
    double want;
    if (!s.needArgs(1, 1) || !s.number(0, "V", want)) return false;
    const double found = s.world().time().timeScale();
    if (std::abs(found - want) <= kTolerance) return true;
    return s.mismatch("time scale " + s.word(0), fmt(found));
}

bool listenerVolume(Step& s) {
    double want;
    if (!s.needArgs(1, 1) || !s.number(0, "V", want)) return false;
    const double found = s.world().listenerVolume();
    if (std::abs(found - want) <= kTolerance) return true;
    return s.mismatch("listener volume " + s.word(0), fmt(found));
}

// --- The journal ------------------------------------------------------------------------

bool pattern(Step& s, std::size_t i, JournalPattern& out) {
    const TargetResolver r = s.resolver();
    std::string why;
    const auto expand = [&r](std::string_view in, std::string& o, std::string& e) {
        return r.expand(in, o, e);
    };
    // Taken as written: the pattern fills in its own fields so its '*' stays its own.
    if (JournalPattern::make(s.rawArg(i).text, expand, out, why)) return true;
    return s.fail(why);
}

// Describes the part of the journal a failed check covers. With 12 lines and the mark at 9 it
// gives `3 lines since the mark`; with the mark at 0 the whole journal is meant. The subtraction
// is unsigned and relies on the mark never lying beyond the end.
std::string sinceMark(Step& s) {
    const ScenarioJournal& j = s.session().journal();
    const std::size_t n = j.size() - j.markIndex();
    return std::to_string(n) + (n == 1 ? " line" : " lines") +
           (j.markIndex() > 0 ? " since the mark" : " in the journal");
}

bool journalHas(Step& s) {
    JournalPattern p;
    if (!s.needArgs(1, 1) || !pattern(s, 0, p)) return false;
    const ScenarioJournal& j = s.session().journal();
    // find() returns the index of the first matching line, or size() when there is none, so
    // anything below size() is a match. The other journal checks rely on the same convention.
    if (j.find(p, 0) < j.size()) return true;
    return s.mismatch("a journal line \"" + p.text() + "\"", "none among " + sinceMark(s));
}

bool journalHasNot(Step& s) {
    JournalPattern p;
    if (!s.needArgs(1, 1) || !pattern(s, 0, p)) return false;
    const ScenarioJournal& j = s.session().journal();
    const std::size_t at = j.find(p, 0);
    // This test must come before the message is built: at is a valid index into lines() only when
    // it differs from size(). The message then quotes the first offending line in full, which
    // helps when the pattern ends in a star.
    if (at == j.size()) return true;
    return s.mismatch("no journal line \"" + p.text() + "\"", "\"" + j.lines()[at] + "\"");
}

// The count must be exact, so 0 has the same meaning as no-journal, and extra matching lines also
// make the check fail.
bool journalCount(Step& s) {
    JournalPattern p;
    std::int64_t want;
    if (!s.needArgs(2, 2) || !pattern(s, 0, p) || !s.integer(1, "N", want)) return false;
    const std::size_t n = s.session().journal().count(p);
    if (static_cast<std::int64_t>(n) == want) return true;
    return s.mismatch(s.word(1) + " journal lines \"" + p.text() + "\"", std::to_string(n));
}

// Searches for the patterns one after another, each behind the line matched by the one before.
// Other lines may lie in between. Taking the earliest match each time leaves the most room for the
// rest, so an order that exists is found.
bool journalOrder(Step& s) {
    if (!s.needArgs(2, 64)) return false;
    const ScenarioJournal& j = s.session().journal();
    std::size_t from = 0;
    std::string seen;
    for (std::size_t i = 0; i < s.count(); ++i) {
        JournalPattern p;
        if (!pattern(s, i, p)) return false;
        const std::size_t at = j.find(p, from);
        if (at == j.size()) {
            // Looks again from the start only to word the message. With lines B, A and the wanted
            // order A, B, A matches at 1 and B is not found after it, but the second search finds
            // it and adds that it comes earlier.
            const bool anywhere = j.find(p, 0) < j.size();
            std::string expected;
            for (std::size_t k = 0; k < s.count(); ++k)
                expected += (k ? " then \"" : "\"") + s.rawArg(k).text + "\"";
            return s.mismatch(expected, i == 0
                                            ? "no line \"" + p.text() + "\" among " + sinceMark(s)
                                            : seen + ", but no \"" + p.text() + "\" after it" +
                                                  (anywhere ? " (it comes earlier)" : ""));
        }
        seen = "\"" + j.lines()[at] + "\"";
        // Stepping past the matched line uses it up, so the same pattern written twice needs two
        // separate lines.
        from = at + 1;
    }
    return true;
}

}  // namespace

// Opposite expectations share one function and differ only in the flag or word their lambda
// passes. A new check needs a row here to be reachable, and its name must be unique because find()
// returns the first match. The table is built on the first call and lives until the program ends,
// so pointers to its rows stay valid.
const std::vector<CommandEntry>& Expectations::all() {
    static const std::vector<CommandEntry> kAll = {
        {"shown", "expect shown TARGET", "the object's own active flag is set", "",
         [](Step& s) { return ownFlag(s, true); }},
        {"hidden", "expect hidden TARGET", "the object's own active flag is clear", "",
         [](Step& s) { return ownFlag(s, false); }},
        {"active", "expect active TARGET", "the object is active in the hierarchy", "",
         [](Step& s) { return hierarchyFlag(s, true); }},
        {"inactive", "expect inactive TARGET", "the object is not active in the hierarchy", "",
         [](Step& s) { return hierarchyFlag(s, false); }},
        {"enabled", "expect enabled TARGET COMPONENT", "that component on it is enabled", "",
         [](Step& s) { return componentFlag(s, true); }},
        {"disabled", "expect disabled TARGET COMPONENT", "that component on it is disabled", "",
         [](Step& s) { return componentFlag(s, false); }},
        {"pref", "expect pref KEY V | expect pref KEY absent",
         "the stored value, or that it was never written", "", pref},
        {"CLASS.FIELD", "expect CLASS.FIELD [OP] V",
         "a static field or a field of the live instance equals V (OP: <, <=, >, >=, !=)", "",
         field},
        {"text", "expect text TARGET \"T\"", "the label's text, exactly", "", text},
        {"interactable", "expect interactable TARGET", "the button's interactable flag is set", "",
         [](Step& s) { return interactableFlag(s, true); }},
        {"not-interactable", "expect not-interactable TARGET",
         "the button's interactable flag is clear", "",
         [](Step& s) { return interactableFlag(s, false); }},
        {"scene", "expect scene NAME", "the active scene", "", scene},
        {"position", "expect position TARGET X Y Z [TOL]", "world position (TOL default 0.0001)",
         "", position},
        {"euler", "expect euler TARGET X Y Z [TOL]",
         "world rotation, compared as a rotation (TOL degrees, default 0.01)", "", euler},
        {"at", "expect at TARGET OTHER [TOL]", "TARGET's world position is OTHER's", "", atOther},
        {"near", "expect near TARGET OTHER D", "TARGET is within D units of OTHER", "",
         [](Step& s) { return nearFar(s, true); }},
        {"far", "expect far TARGET OTHER D", "TARGET is beyond D units of OTHER", "",
         [](Step& s) { return nearFar(s, false); }},
        {"placed", "expect placed TARGET OTHER up H yaw A [TOL]",
         "TARGET stands H above OTHER, turned as OTHER plus A degrees of yaw", "", placed},
        {"kinematic", "expect kinematic TARGET", "the rigid body is kinematic", "",
         [](Step& s) { return kinematicFlag(s, true); }},
        {"not-kinematic", "expect not-kinematic TARGET", "the rigid body is not kinematic", "",
         [](Step& s) { return kinematicFlag(s, false); }},
        {"animator", "expect animator TARGET PARAM V", "a boolean parameter of the animator", "",
         animatorParam},
        {"clip", "expect clip TARGET NAME playing|stopped", "a clip of the animation component", "",
         clip},
        {"camera-target", "expect camera-target TARGET OTHER",
         "the third-person camera on TARGET follows OTHER", "", cameraTarget},
        {"agent", "expect agent TARGET moving|stopped|disabled", "the navigation agent's state", "",
         agentState},
        {"agent-speed", "expect agent-speed TARGET V", "the navigation agent's speed", "",
         agentSpeed},
        {"agent-destination", "expect agent-destination TARGET OTHER [TOL]",
         "its destination is OTHER's position", "", agentDestination},
        {"count", "expect count CLASS N",
         "N instances of CLASS are on objects active in the hierarchy", "", count},
        {"timescale", "expect timescale V", "the time scale", "", timescale},
        {"listener-volume", "expect listener-volume V", "the global listener volume", "",
         listenerVolume},
        {"playing", "expect playing SOURCE", "the audio source is playing", "",
         [](Step& s) { return audioState(s, "playing"); }},
        {"paused", "expect paused SOURCE", "the audio source is paused", "",
         [](Step& s) { return audioState(s, "paused"); }},
        {"stopped", "expect stopped SOURCE", "the audio source is stopped", "",
         [](Step& s) { return audioState(s, "stopped"); }},
        {"volume", "expect volume SOURCE V", "the audio source's volume", "", volume},
        {"plays", "expect plays SOURCE N", "how many times it was played since its scene loaded",
         "", plays},
        {"vehicle", "expect vehicle N | expect vehicle none",
         "the player-driven vehicle of the vehicle physics manager", "", vehicle},
        {"texture", "expect texture MATERIAL TEXTURES I",
         "the material's main texture is entry I of the texture array", "", texture},
        {"journal", "expect journal \"LINE\"",
         "a journal line since the last mark equals LINE (a trailing * matches any rest)", "",
         journalHas},
        {"no-journal", "expect no-journal \"LINE\"",
         "no journal line since the last mark equals LINE", "", journalHasNot},
        {"journal-count", "expect journal-count \"LINE\" N",
         "exactly N journal lines since the last mark equal LINE", "", journalCount},
        {"journal-order", "expect journal-order \"L1\" \"L2\" ...",
         "the lines appear in that order since the last mark", "", journalOrder},
    };
    return kAll;
}

// Fixed names are tried first; any other word containing a dot, such as Door.open, is taken as a
// field and gets the CLASS.FIELD row. The inner call matches that row by its literal name, so it
// goes only one level deep, but renaming the row would make it recurse without end. A word with no
// dot and no row gives nullptr.
const CommandEntry* Expectations::find(const std::string& word) {
    for (const CommandEntry& c : all())
        if (word == c.name) return &c;
    if (word.find('.') != std::string::npos) return find("CLASS.FIELD");
    return nullptr;
}

}  // namespace triform
