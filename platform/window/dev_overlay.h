#pragma once
// The developer overlay (Dear ImGui), toggled with F1: a graph of the last frames' times with
// the renderer's share, the scene tree with each object's active flag (tick to show or hide),
// and the fields of the selected object's components by name, through the class registry.

#include <array>
#include <cstdint>

#include "platform/scene/handle.h"

union SDL_Event;
struct SDL_Window;

namespace triform {

class World;

class DevOverlay {
public:
    /// Starts Dear ImGui on the window and its current GL context.
    DevOverlay(SDL_Window* window, void* glContext);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool visible() const { return visible_; }
    void toggle() { visible_ = !visible_; }
    /// Gives an event to the overlay; true when the overlay is shown and takes it (a click or
    /// a key meant for its windows), so the game does not see it.
    bool takes(const SDL_Event& event);
    /// The last frame's times in seconds: whole frame and its drawing.
    void record(double frameSeconds, double renderSeconds);
    /// Draws the overlay when shown (after the game's picture).
    void draw(World& world);

private:
    void tree(World& world);
    void fields();

    bool visible_ = false;
    std::array<float, 240> frames_{}, renders_{};
    std::size_t next_ = 0;
    ObjectRef selected_;
};

}  // namespace triform
