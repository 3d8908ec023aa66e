#pragma once
// The window host: SDL2 and OpenGL 3.3 core (in the browser: WebGL2, see gl_dialect.h,
// main_loop.h). It opens a window, runs the world's frames in
// real time at the scene's target frame rate, draws the 3D view and the UI after each frame
// (the world's render hook), and turns the OS's events into engine input: pointers through
// PointerRouter, keys and gamepads through KeyControls. Game code never sees SDL or GL; this
// header includes neither.
//
// The frame loop (frame()):
//   1. OS events: window (resize, focus), keys, mouse, fingers, gamepads.
//   2. One world frame of the real time since the last, held to at most kMaxStepsPerFrame
//      physics steps after a hitch (the game runs slower for that moment instead of the
//      physics spiralling); the world's render hook draws.
//   3. Every host part's tick (audio output goes here: see HostPart).
//   4. The picture is shown; then the host sleeps until the next frame is due (in the browser
//      the next animation frame paces it).
//
// Decisions of ours:
// - No target frame rate set (-1): 60 frames a second. The host sleeps; it never spins.
// - Losing focus lifts every pointer and key (no click), then, while the game runs, taps the
//   pause button (a control bound to PauseScript.PauseButtonClicked), as a phone pauses a game
//   sent to the background.
// - F11 toggles fullscreen at the desktop's resolution; F1 the developer overlay.
// - Edges are smoothed where the GL has the speed for it (WindowOptions::smoothEdges).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/canvas_mapping.h"
#include "platform/window/key_controls.h"
#include "platform/window/pointer_router.h"
#include "platform/window/ui_painter.h"

namespace triform {

class World;
class SceneRenderer;

/// Something the host ticks once per frame after the world's frame: the audio output (an SDL
/// audio device fed by a mixer reading the world's audio sources) is one.
class HostPart {
public:
    virtual ~HostPart() = default;
    /// Called once per frame with the frame's real time in seconds.
    virtual void tick(World& world, double realSeconds) = 0;
};

/// A layer drawn over the scene's UI (ads: banners, full-screen cards, a rewarded countdown).
/// It sees pointers and keys before the scene's UI and may swallow them.
class UiOverlay {
public:
    virtual ~UiOverlay() = default;
    /// Draws on top of the scene's UI, in window pixels.
    virtual void draw(World& world, UiPainter& painter, const CanvasMapping& mapping) = 0;
    /// Before each draw: the UI a player uses this frame (ui_in_use.h), canvas units.
    virtual void uiInUse(const std::vector<RectTransform::Rect>& /*rects*/) {}
    /// A pointer went down / came up at window pixel (x, y); true swallows it.
    virtual bool pointerDown(World& /*world*/, float /*x*/, float /*y*/) { return false; }
    virtual bool pointerUp(World& /*world*/, float /*x*/, float /*y*/) { return false; }
    /// A key (a KeyControls name) went down; true swallows it.
    virtual bool key(World& /*world*/, std::string_view /*name*/) { return false; }
};

struct WindowOptions {
    std::string title = "Triform";
    /// Window size in pixels.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Where texture files are looked up (the scenes folder).
    std::filesystem::path scenesDir = "scenes";
    /// Where the host keeps its own small marks (the controls hint seen); empty: none kept.
    std::filesystem::path dataDir;
    /// Above 0: every frame advances the world by this many seconds and the host never sleeps
    /// (tests and the benchmark); 0: real time.
    double fixedFrameSeconds = 0;
    /// Tap the pause button when the window loses focus.
    bool pauseOnFocusLoss = true;
    /// Show the controls hint the first time (until it is marked seen in dataDir).
    bool controlsHint = true;
    /// Smooth edges (4x multisampling of the 3D view): Automatic turns them on where the GL is no
    /// software rasteriser; on Mesa's llvmpipe they would cost half the frame rate.
    enum class SmoothEdges { Automatic, On, Off };
    SmoothEdges smoothEdges = SmoothEdges::Automatic;
    /// Wait for the GPU after drawing, so lastRenderSeconds() holds the rasteriser's work too
    /// (the benchmark); off, drawing overlaps the next frame.
    bool finishDrawing = false;
};

class WindowHost {
public:
    static constexpr int kMaxStepsPerFrame = 4;

    /// Opens the window on `world` (kept by reference; it must outlive the host). nullptr with
    /// `error` when there is no display or no GL 3.3.
    static std::unique_ptr<WindowHost> open(World& world, const WindowOptions& options,
                                            std::string& error);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// One pass of the loop (see above); false once the window was closed or the game quit.
    bool frame();
    /// Frames until the window is closed or the game quits (in the browser it never returns:
    /// the page's animation frames go on calling frame(), so the host and the world must not
    /// live on the caller's stack; see main_loop.h).
    void run();
    /// Changes WindowOptions::fixedFrameSeconds (0: real time again).
    void setFixedFrameSeconds(double seconds);
    /// Turns smooth edges on or off from the next drawn frame, whatever the GL; returns whether
    /// they are on (false where the GL cannot multisample).
    bool setSmoothEdges(bool on);
    bool smoothEdges() const;

    /// Adds a part ticked every frame (owned by the host).
    void addPart(std::unique_ptr<HostPart> part);
    /// Adds an overlay drawn over the scene's UI, the last added on top.
    void addOverlay(std::unique_ptr<UiOverlay> overlay);

    /// Where the window's upper-left corner is on the screen, in screen pixels.
    void screenPosition(int& x, int& y) const;
    /// True once the OS has reported the window shown or exposed (it is on the screen, at the
    /// size and position it reports).
    bool shown() const;
    /// Where the OS last reported the mouse over the window, in window pixels; false before
    /// the first report.
    bool mousePosition(float& x, float& y) const;
    /// Whether the OS last reported the mouse's left button down (overlays or not).
    bool mouseButtonHeld() const;
    /// The drawable size in pixels.
    int width() const;
    int height() const;
    /// The window's picture as RGBA rows, top row first: the world as it stands, drawn again
    /// (particles held still) into the back buffer and read back.
    std::vector<unsigned char> readPixels();
    /// Writes that picture as a PNG; false when it could not be written.
    bool savePng(const std::filesystem::path& file);
    /// Seconds the last frame took as a whole and in drawing.
    double lastFrameSeconds() const;
    double lastRenderSeconds() const;
    const SceneRenderer& renderer() const;
    PointerRouter& pointers();
    KeyControls& keys();
    const CanvasMapping& mapping() const;

    struct Impl;

private:
    explicit WindowHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace triform
