/*
 * Connects SDL events, the world's frames and OpenGL drawing. frame() polls events into pointer
 * and key input, steps the world once, ticks the host parts, swaps buffers and sleeps. Drawing
 * happens inside the world's step, because open() installs a render hook that calls Impl::draw.
 * Impl holds the shared state: draw() keeps the canvas mapping and link regions current, and the
 * pointer events of the next frame are judged by them. Overlays get presses and keys before the
 * scene and are painted after it.
 */
#include "platform/window/window_host.h"

#include <SDL.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "platform/base/text_file.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/window/controls_hint.h"
#include "platform/window/dev_overlay.h"
#include "platform/window/gl_api.h"
#include "platform/window/gl_dialect.h"
#include "platform/window/main_loop.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/scene_ui.h"
#include "platform/window/texture_cache.h"
#include "platform/window/ui_in_use.h"

namespace triform {

namespace {

using Clock = std::chrono::steady_clock;

// The mouse's pointer id. Finger ids are masked to 31 bits in handle(), so they are zero or more
// and can't meet this one.
constexpr std::int64_t kMouse = -1;
constexpr const char* kHintMark = "controls_hint_seen";
constexpr std::size_t kHintMarkBytes = 4096;  // one short line per set of controls seen
/// The KeyControls name of an SDL key, or "" for keys the game does not use.
std::string keyName(SDL_Keycode k) {
    // SDL's key codes for letters and digits are their ASCII codes, so the cast gives the name
    // directly: SDLK_a is 97, which becomes "a".
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>(k));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>(k));
    switch (k) {
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_SPACE:
            return "space";
        case SDLK_TAB:
            return "tab";
        case SDLK_ESCAPE:
        // The back button of an Android phone arrives as this key and acts like Escape.
        case SDLK_AC_BACK:
            return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_LCTRL:
            return "left-ctrl";
        case SDLK_RCTRL:
            return "right-ctrl";
        default:
            // handle() takes the empty name as a key to ignore, on the way down and on the way up.
            return {};
    }
}

/// The key a gamepad button stands for.
const char* padButtonKey(Uint8 button) {
    // Gives key names that go through the same path as the keyboard's, so overlays and KeyControls
    // need no gamepad code. Null means the button does nothing, and the caller must test for it.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "right";
        case SDL_CONTROLLER_BUTTON_A:
            return "space";
        case SDL_CONTROLLER_BUTTON_B:
            return "b";
        case SDL_CONTROLLER_BUTTON_X:
            return "j";
        case SDL_CONTROLLER_BUTTON_Y:
            return "e";
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_BACK:
            return "escape";
        default:
            return nullptr;
    }
}

}  // namespace

// Everything the host owns, kept out of the header so that it needs no SDL or GL types. The render
// hook holds a plain pointer to this object, so it must stay at one address until the hook is
// cleared.
struct WindowHost::Impl {
    World& world;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The renderer and the UI are built on this cache, so it is made before them and freed after
    // them.
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<UiPainter> painter;
    std::unique_ptr<SceneUi> ui;
    std::unique_ptr<DevOverlay> dev;
    PointerRouter pointers;
    KeyControls keys;
    CanvasMapping mapping;
    // Filled by the UI's draw and then handed to the pointer router.
    std::vector<LinkRegion> links;
    std::vector<RectTransform::Rect> inUse;  // kept: refilled every frame without allocating
    std::vector<std::unique_ptr<HostPart>> parts;
    std::vector<std::unique_ptr<UiOverlay>> overlays;
    // Open controllers: each is closed when its device is removed, or else in the destructor.
    std::vector<SDL_GameController*> pads;
    // The gamepad's sticks and triggers as keys: which of them are held now.
    struct StickKey {
        Uint8 axis;
        bool positive;
        const char* key;
        bool held;
    };
    // A stick axis has two entries, one per direction. SDL's vertical axis grows downwards, so
    // "up" is the negative side. A trigger runs from 0 upwards and needs only the positive side.
    std::vector<StickKey> stickKeys = {{SDL_CONTROLLER_AXIS_LEFTX, false, "left", false},
                                       {SDL_CONTROLLER_AXIS_LEFTX, true, "right", false},
                                       {SDL_CONTROLLER_AXIS_LEFTY, false, "up", false},
                                       {SDL_CONTROLLER_AXIS_LEFTY, true, "down", false},
                                       {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true, "w", false},
                                       {SDL_CONTROLLER_AXIS_TRIGGERLEFT, true, "s", false}};
    // When the previous frame began, and when the next one is due.
    Clock::time_point last = Clock::now(), due = Clock::now();
    double frameSeconds = 0, renderSeconds = 0;
    bool closed = false;
    // Set by the first shown or exposed event and not cleared when the window is hidden later.
    bool shown = false;
    bool mouseSeen = false, mouseHeld = false;
    float mouseX = 0, mouseY = 0;
    bool hints = true;
    bool touched = false;  // a finger has been on the screen: the keys hint is no use there
    ControlsHint hint;
    std::vector<std::string> logLines;

    Impl(World& w, WindowOptions o) : world(w), options(std::move(o)) {}
    ~Impl();

    void handle(const SDL_Event& e);
    void pointerDown(std::int64_t id, float x, float y);
    void pointerUp(std::int64_t id, float x, float y);
    void keyDown(const std::string& name, int source);
    void focusLost();
    void seeMouse(int x, int y) {
        mouseSeen = true;
        mouseX = static_cast<float>(x);
        mouseY = static_cast<float>(y);
    }
    /// Draws the frame; particles advance by `particleSeconds` of game time.
    void draw(double particleSeconds);
    void drawSpeed();
    void drawHint();
    double stepSeconds(double real) const;
    void updateMapping();
};

// Takes things down in the reverse order of their making: GL objects need the context to free
// them, the context needs its window, and both need SDL. It also runs when open() gives up
// halfway, hence the tests for a missing context or window.
WindowHost::Impl::~Impl() {
    parts.clear();  // the audio output closes its device while SDL is still up
    for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
    dev.reset();
    ui.reset();
    painter.reset();
    renderer.reset();
    textures.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

std::unique_ptr<WindowHost> WindowHost::open(World& world, const WindowOptions& options,
                                             std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        // No Impl exists yet to do this, and some of the subsystems may have started before the
        // failure.
        SDL_Quit();
        return nullptr;
    }
    // From here on an early return destroys the Impl, which closes whatever was opened so far and
    // shuts SDL down.
    auto impl = std::make_unique<Impl>(world, options);
    // SDL reads the GL attributes when the window is created, so they have to be set before that.
    requestGlContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no ") + glContextName() + " context: " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // the host paces frames itself, at the scene's rate
    World* w = &world;
    impl->textures = std::make_unique<TextureCache>(options.scenesDir,
                                                    [w](std::string_view line) { w->log(line); });
    impl->renderer = std::make_unique<SceneRenderer>(*impl->textures);
    impl->painter = std::make_unique<UiPainter>();
    impl->ui = std::make_unique<SceneUi>(*impl->textures);
    // The painter is asked only if the renderer is ready, so `error` tells of the first failure.
    if (!impl->renderer->ready(error) || !impl->painter->ready(error)) return nullptr;
    using Smooth = WindowOptions::SmoothEdges;
    // On wins whatever the GL is, Off never smooths, and Automatic smooths only if the renderer's
    // name is not that of a software rasteriser.
    const bool smooth =
        options.smoothEdges == Smooth::On || (options.smoothEdges == Smooth::Automatic &&
                                              !SceneRenderer::softwareRasteriser(glRendererName()));
    impl->renderer->setSmoothEdges(smooth);
    impl->dev = std::make_unique<DevOverlay>(impl->window, impl->context);
    impl->hints = options.controlsHint;
    std::string mark, problem;
    // A mark that can't be read leaves the hint as new. Reading stops at the first thing that is
    // no number: "3\n17\n" gives 3 and 17, while "3 x 17" gives only 3.
    if (!options.dataDir.empty() &&
        TextFile::read(options.dataDir / kHintMark, kHintMarkBytes, mark, problem)) {
        std::vector<std::uint32_t> seen;
        std::istringstream in(mark);
        for (std::uint32_t lines = 0; in >> lines;) seen.push_back(lines);
        impl->hint = ControlsHint(std::move(seen));
    }
    // The first frame() handles events before it draws, and finger positions are scaled by the
    // mapping's size, so it has to be set by now.
    impl->updateMapping();
    Impl* self = impl.get();
    // The hook keeps the raw Impl pointer. Moving the unique_ptr into the host below does not move
    // the Impl itself, so the pointer stays good until ~WindowHost clears the hook.
    world.setRenderHook([self](World& wd) { self->draw(wd.time().deltaTime()); });
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() {
    // The world outlives the host and would go on calling into a destroyed Impl. This body runs
    // before impl_ is freed, so the hook is gone in time.
    impl_->world.setRenderHook({});
}

// Called at opening, on size events, on the fullscreen switch and when draw() finds another size.
// The router gets the new mapping in the same step, so that pointers and drawing go by one window
// size.
void WindowHost::Impl::updateMapping() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    mapping = CanvasMapping(w, h);
    pointers.setMapping(mapping);
}

// Turns the real time of a frame into the real time the world may advance. The cap is the real
// time that holds kMaxStepsPerFrame physics steps: with a fixed step of 0.02 s it is 4 * 0.02 / 1
// = 0.08 s at time scale 1, and 0.04 s at time scale 2.
double WindowHost::Impl::stepSeconds(double real) const {
    if (real < 0) return 0;
    const float scale = world.time().timeScale();
    // With game time stopped the division below would be by zero, so a plain quarter of a second
    // is the limit.
    if (scale <= 0) return std::min(real, 0.25);
    const double cap = kMaxStepsPerFrame * static_cast<double>(world.time().fixedDeltaTime()) /
                       static_cast<double>(scale);
    return std::min(real, cap);
}

// Asks the overlays from the last added, which is on top, down to the first. The first to return
// true ends the search, and the router then never hears of the press.
void WindowHost::Impl::pointerDown(std::int64_t id, float x, float y) {
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->pointerDown(world, x, y)) return;
    pointers.down(world, id, x, y);
}

// A release is offered to the overlays whoever took the press. Even a swallowed one is passed on
// to the router, at a point far outside the window, because otherwise a press the router knows of
// would stay down.
void WindowHost::Impl::pointerUp(std::int64_t id, float x, float y) {
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->pointerUp(world, x, y)) {
            pointers.up(world, id, -1e6f, -1e6f);  // a press that began below ends off-target
            return;
        }
    pointers.up(world, id, x, y);
}

// `source` tells the devices apart: 0 is the keyboard, 1 the gamepad's buttons, 2 its sticks and
// triggers. The matching release must carry the same number. Releases don't come through here:
// handle() gives them straight to `keys`, even if an overlay swallowed the press.
void WindowHost::Impl::keyDown(const std::string& name, int source) {
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((*it)->key(world, name)) return;
    keys.down(world, name, source);
}

// Input is let go first, so that nothing is still held when the pause button is tapped. A
// minimised window leads here twice; if the first tap set the time scale to 0, the second call
// stops at the test and does not tap again.
void WindowHost::Impl::focusLost() {
    pointers.liftAll();
    keys.releaseAll(world);
    if (!options.pauseOnFocusLoss || world.time().timeScale() <= 0) return;
    for (Button* b : controlsCalling(world, {"PauseScript", "PauseButtonClicked"})) {
        // Passes over pause buttons that take no input now and taps the first that does. The break
        // keeps it to one tap, since a second button could undo the first.
        if (!b->takesInput()) continue;
        b->pointerDown();
        b->pointerUp();
        b->click();
        break;
    }
}

void WindowHost::Impl::handle(const SDL_Event& e) {
    // The developer overlay sees every event first, and one it takes goes no further.
    if (dev && dev->takes(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED)
                updateMapping();
            if (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED)
                shown = true;
            // A page's hidden tab comes as HIDDEN, a minimised window as both.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN)
                focusLost();
            break;
        case SDL_KEYDOWN: {
            // The OS repeats a held key. Only the first press counts, which also keeps a held F1
            // or F11 from switching back and forth.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F1) {
                dev->toggle();
                break;
            }
            if (e.key.keysym.sym == SDLK_F11) {
                // SDL's desktop fullscreen flag includes the bit of SDL_WINDOW_FULLSCREEN, so this
                // test is true for both kinds.
                const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                updateMapping();
                break;
            }
            const std::string name = keyName(e.key.keysym.sym);
            if (!name.empty()) keyDown(name, 0);
            break;
        }
        case SDL_KEYUP: {
            const std::string name = keyName(e.key.keysym.sym);
            if (!name.empty()) keys.up(world, name, 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            seeMouse(e.button.x, e.button.y);
            // SDL also makes mouse events out of touches. They are left out here because the
            // finger events below already deliver the same press under the finger's own id.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                // Set before the overlays are asked, so it tells the button's state even when one
                // of them swallows the press.
                mouseHeld = true;
                pointerDown(kMouse, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            seeMouse(e.button.x, e.button.y);
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseHeld = false;
                pointerUp(kMouse, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            seeMouse(e.motion.x, e.motion.y);
            // Moves go straight to the router; overlays are told only of presses and releases.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                pointers.move(world, kMouse, static_cast<float>(e.motion.x),
                              static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window: 0.5 across a window 1280 wide
            // is pixel 640.
            const float x = e.tfinger.x * static_cast<float>(mapping.windowWidth());
            const float y = e.tfinger.y * static_cast<float>(mapping.windowHeight());
            const std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN) touched = true;
            if (e.type == SDL_FINGERDOWN) pointerDown(id, x, y);
            if (e.type == SDL_FINGERUP) pointerUp(id, x, y);
            if (e.type == SDL_FINGERMOTION) pointers.move(world, id, x, y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, as SDL_GameControllerOpen wants it. In the removal
            // event it is an instance id, which is why that case compares joystick ids. A pad that
            // fails to open is not kept.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads.begin(); it != pads.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads.erase(it);
                    // A pad that is gone sends no more releases, so its held keys would stick.
                    // This lifts the keys of every source, the keyboard's too.
                    keys.releaseAll(world);
                    // erase() has made the iterator invalid, so the loop must not go on.
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* key = padButtonKey(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    keyDown(key, 1);
                else
                    keys.up(world, key, 1);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Turns the axis position into key presses and releases. Both directions of the axis
            // are checked, so a stick thrown from left to right in one event releases "left" and
            // presses "right".
            for (StickKey& s : stickKeys) {
                if (s.axis != e.caxis.axis) continue;
                const float v = static_cast<float>(e.caxis.value) / 32767.0f;
                // The dead zone is 0.4 of full travel: a raw value of 13107 counts as held, 13106
                // does not.
                const bool now = s.positive ? v > 0.4f : v < -0.4f;
                // An axis sends many events while it moves; only a crossing of the threshold
                // becomes a press or a release.
                if (now == s.held) continue;
                s.held = now;
                if (now)
                    keyDown(s.key, 2);
                else
                    keys.up(world, s.key, 2);
            }
            break;
        default:
            break;
    }
}

// Shows the speed only while the tagged player has a wheel collider on it or below it, and a
// rigidbody of its own.
void WindowHost::Impl::drawSpeed() {
    SceneObject* player = world.findWithTag("Player");
    if (!player || !player->getComponentInChildren<WheelCollider>()) return;
    const auto* body = player->getComponent<Rigidbody>();
    if (!body) return;
    const Vec3 v = body->velocity();
    // Metres per second to km/h, rounded to the nearest: a velocity of (3, 0, 4) has length 5 and
    // shows as 18.
    const int kmh = static_cast<int>(std::lround(std::sqrt(v.dot(v)) * 3.6f));
    const float s = mapping.scale();
    // Above the steering arrows, on the left edge: the pedals spread towards the middle on a
    // narrow screen, the left corner stays free at every shape.
    const CanvasPoint at = mapping.toWindow(300, 345);
    // 260 by 90 canvas units centred on the point, so at a scale of 0.5 it is 130 by 45 pixels.
    const UiPainter::Rect box{at.x - 130 * s, at.y - 45 * s, 260 * s, 90 * s};
    painter->rect(box, {0.05f, 0.06f, 0.08f, 0.6f});
    const std::string text = std::to_string(kmh) + " km/h";
    const float px = 52 * s;
    // Text is placed by its left edge and top, so half its width and about half its height are
    // taken off the centre.
    painter->text(text, at.x - painter->textWidth(text, px) * 0.5f, at.y - px * 0.55f, px,
                  {1, 1, 1, 1});
}

// The keys hint is for a player with a keyboard: once a finger has touched the screen (a phone)
// it shows no more. Nor does it while the game stands still (paused, a dialogue up), where it
// would cover the dialogue's title; its time runs on once play does.
void WindowHost::Impl::drawHint() {
    if (!hints || touched || world.time().timeScale() == 0) return;
    const std::string& text = hint.update(world, world.time().unscaledDeltaTime());
    // This comes before the test for empty text, so the mark is written even if there is nothing
    // to draw this frame. The file is rewritten whole, one number a line, which is the form open()
    // reads back.
    if (hint.takeNewlySeen() && !options.dataDir.empty()) {
        // Only a regular file: a named pipe in the mark's place must not hang the frame.
        std::string lines, problem;
        for (const std::uint32_t seen : hint.seen()) lines += std::to_string(seen) + '\n';
        const FileDescriptor mark =
            TextFile::openToWrite(options.dataDir / kHintMark, false, problem);
        if (mark.valid()) TextFile::writeAll(mark, lines, problem);  // else shown again
    }
    if (text.empty()) return;
    const float s = mapping.scale();
    const float width = mapping.canvas().width;
    // Between the form switch (which ends 720 up, on the right) and the level's objective text
    // (from 835 up), as wide as the screen allows: clear of every control at 4:3 to 21:9.
    const float stripWidth = std::min(1520.0f, width - 80);
    // The strip is centred and leaves at least 40 units on each side: a canvas 1440 wide gives a
    // strip of 1360 starting at 40, one 1920 wide gives 1520 starting at 200.
    const UiPainter::Rect box =
        mapping.toWindow(RectTransform::Rect{(width - stripWidth) * 0.5f, 725, stripWidth, 105});
    painter->rect(box, {0, 0, 0, 0.55f});
    std::vector<SceneUi::Run> runs = {{text, {1, 1, 0.85f, 1}, {}}};
    SceneUi::drawText(*painter, runs, box, 30 * s, 4, mapping, {}, nullptr);
}

// Paints back to front: the 3D view, the speed, the scene's UI, the hint, the overlays and last
// the developer overlay. It runs from the render hook inside runFrame(), and from readPixels().
void WindowHost::Impl::draw(double particleSeconds) {
    const auto start = Clock::now();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // Catches a size change for which no event has been handled yet, so the picture is never laid
    // out for an old size.
    if (w != mapping.windowWidth() || h != mapping.windowHeight()) updateMapping();
    // The HUD pins widgets to things in the world through the camera: it needs the canvas's
    // shape over the view (a camera that becomes current has it from its first drawn frame).
    if (Camera* camera = Camera::current(world))
        camera->aspect = mapping.canvas().width / mapping.canvas().height;
    renderer->draw(world, w, h, particleSeconds);
    painter->begin(w, h);
    drawSpeed();  // under the scene's UI: a dialogue covers it
    ui->draw(world, *painter, mapping, links);
    // The regions just drawn are the ones the player will see, so the next events are matched
    // against them.
    pointers.setLinkRegions(links);
    drawHint();
    // Worked out only when there is an overlay to tell, and after the UI's draw, which has
    // refilled the links.
    if (!overlays.empty()) uiInUse(world, pointers, links, inUse);
    // In the order they were added, so the last covers the others; input asks them in the opposite
    // order.
    for (const auto& o : overlays) {
        o->uiInUse(inUse);
        o->draw(world, *painter, mapping);
    }
    // The painter batches its quads. They must be sent before the developer overlay draws, or the
    // last of them would land on top of it.
    painter->end();
    dev->draw(world);
    // GL commands may still be queued at this point. Waiting here brings their work into the time
    // measured on the next line.
    if (options.finishDrawing) glFinish();
    renderSeconds = std::chrono::duration<double>(Clock::now() - start).count();
}

bool WindowHost::frame() {
    Impl& m = *impl_;
    const auto start = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) m.handle(e);
    // A quit ends the frame before the world is stepped or drawn again.
    if (m.closed || m.world.quitRequested()) return false;

    const double real = m.options.fixedFrameSeconds > 0
                            ? m.options.fixedFrameSeconds
                            : std::chrono::duration<double>(start - m.last).count();
    // Kept up to date with a fixed frame time too, so that going back to real time doesn't count
    // all the time in between as one frame.
    m.last = start;
    // The render hook fires in here, so the picture is in the back buffer when this returns.
    m.world.runFrame(m.stepSeconds(real));
    // Parts get the full real time, not the capped time the world was given.
    for (const auto& p : m.parts) p->tick(m.world, real);
    SDL_GL_SwapWindow(m.window);
    // Taken before the sleep, so it holds the work of the frame and not the waiting.
    m.frameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.dev->record(m.frameSeconds, m.renderSeconds);

    if (m.options.fixedFrameSeconds <= 0) {
        const int fps = m.world.time().targetFrameRate();
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60)));
        // Counting from the last due time keeps small delays from adding up. The second term drops
        // a long delay: at 60 a second, a frame due at 100 ms that ends at 110 makes the next due
        // at 116.7, but one that ends at 200 makes it 183.3, not 116.7, so the host is at most one
        // period behind and does not race to catch up.
        m.due = std::max(m.due + period, Clock::now() - period);
        sleepUntilNextFrame(m.due);
    }
    // Asked again because the world may have asked to quit during the frame.
    return !m.closed && !m.world.quitRequested();
}

void WindowHost::run() {
    runMainLoop([this] { return frame(); });
}

bool WindowHost::setSmoothEdges(bool on) {
    return impl_->renderer->setSmoothEdges(on);
}

bool WindowHost::smoothEdges() const {
    return impl_->renderer->smoothEdges();
}

// Zero and negative values both mean real time, in which the host also sleeps between frames.
void WindowHost::setFixedFrameSeconds(double seconds) {
    impl_->options.fixedFrameSeconds = seconds > 0 ? seconds : 0;
}

void WindowHost::addPart(std::unique_ptr<HostPart> part) {
    impl_->parts.push_back(std::move(part));
}

void WindowHost::addOverlay(std::unique_ptr<UiOverlay> overlay) {
    impl_->overlays.push_back(std::move(overlay));
}

void WindowHost::screenPosition(int& x, int& y) const {
    SDL_GetWindowPosition(impl_->window, &x, &y);
}

bool WindowHost::shown() const {
    return impl_->shown;
}

// x and y are written even when the result is false; they are then 0, 0.
bool WindowHost::mousePosition(float& x, float& y) const {
    x = impl_->mouseX;
    y = impl_->mouseY;
    return impl_->mouseSeen;
}

bool WindowHost::mouseButtonHeld() const {
    return impl_->mouseHeld;
}

int WindowHost::width() const {
    return impl_->mapping.windowWidth();
}

int WindowHost::height() const {
    return impl_->mapping.windowHeight();
}

// Draws first and reads before any swap, because the back buffer's content is undefined after one.
// The size is asked after the draw, which may have updated the mapping.
std::vector<unsigned char> WindowHost::readPixels() {
    impl_->draw(0);
    const int w = width(), h = height();
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<unsigned char> flipped(rows.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // GL returns the bottom row first. With 720 rows, output row 0 is copied from row 719 and row
    // 719 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(
            rows.begin() +
                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * stride),
            stride,
            flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
    return flipped;
}

bool WindowHost::savePng(const std::filesystem::path& file) {
    // Read before width() and height() are asked below, so that they match the picture just drawn.
    const std::vector<unsigned char> pixels = readPixels();
    return stbi_write_png(file.string().c_str(), width(), height(), 4, pixels.data(),
                          width() * 4) != 0;
}

double WindowHost::lastFrameSeconds() const {
    return impl_->frameSeconds;
}

// The time of the latest draw(), which may be one made by readPixels().
double WindowHost::lastRenderSeconds() const {
    return impl_->renderSeconds;
}

const SceneRenderer& WindowHost::renderer() const {
    return *impl_->renderer;
}

PointerRouter& WindowHost::pointers() {
    return impl_->pointers;
}

KeyControls& WindowHost::keys() {
    return impl_->keys;
}

const CanvasMapping& WindowHost::mapping() const {
    return impl_->mapping;
}

}  // namespace triform
