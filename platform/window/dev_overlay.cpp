/*
 * Draws a developer panel with Dear ImGui: frame times, the scene tree and the fields of the
 * picked object. record() feeds the graphs, tree() sets the selection and fields() reads it. While
 * the panel is hidden, no ImGui frame is begun and no event reaches ImGui.
 */
#include "platform/window/dev_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/window/gl_dialect.h"

namespace triform {

// The context must exist before the two backends start, as they keep their state in it; the
// destructor undoes the steps in reverse.
DevOverlay::DevOverlay(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the player's folder
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL3_Init(glslVersion());
}

DevOverlay::~DevOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::takes(const SDL_Event& event) {
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            // ImGui works these flags out when a frame begins, so an event is judged by the panel
            // as it last stood.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DevOverlay::record(double frameSeconds, double renderSeconds) {
    frames_[next_] = static_cast<float>(frameSeconds * 1000.0);
    renders_[next_] = static_cast<float>(renderSeconds * 1000.0);
    // A ring: next_ is the slot to be overwritten next, which holds the oldest sample once the
    // ring is full.
    next_ = (next_ + 1) % frames_.size();
}

void DevOverlay::tree(World& world) {
    struct Walk {
        DevOverlay& self;
        void operator()(SceneObject& o) {
            // Every row's checkbox has the same label and siblings may share a name, so the
            // object's address keeps their ImGui ids apart.
            ImGui::PushID(&o);
            bool active = o.activeSelf();
            if (ImGui::Checkbox("##active", &active)) o.setActive(active);
            ImGui::SameLine();
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
            if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
            if (self.selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
            // The checkbox has already acted by now, so this test and the one after the node agree
            // and each push gets its pop.
            if (!o.activeInHierarchy())
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
            const bool open = ImGui::TreeNodeEx(o.name().c_str(), flags);
            if (!o.activeInHierarchy()) ImGui::PopStyleColor();
            // Asks about the last item drawn, so no other widget may come between the node and
            // this line.
            if (ImGui::IsItemClicked()) self.selected_ = o.ref();
            if (open) {
                // The count is read anew at each step, so the walk does not run past the end if
                // the list shrinks meanwhile.
                for (std::size_t i = 0; i < o.children().size(); ++i) (*this)(*o.children()[i]);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    };
    // A struct rather than a lambda, so that it can call itself for the children.
    Walk walk{*this};
    for (std::size_t i = 0; i < world.roots().size(); ++i) walk(*world.roots()[i]);
}

void DevOverlay::fields() {
    SceneObject* o = selected_.get();
    if (!o) {
        ImGui::TextUnformatted("Pick an object in the scene tree.");
        return;
    }
    ImGui::Text("%s  (tag %s)", o->path().c_str(), o->tag().c_str());
    const Vec3 p = o->transform().position();
    ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
    for (const auto& c : o->components()) {
        const ClassInfo* cls = c->classInfo();
        const std::string title =
            std::string(cls ? cls->name() : "(unregistered)") + (c->enabled() ? "" : " (disabled)");
        ImGui::PushID(c.get());
        // The header is drawn for an unregistered class too; cls is tested after it and before its
        // fields are read.
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen) && cls) {
            for (const FieldInfo& f : cls->fields()) {
                if (f.isStatic || !f.ops) continue;
                void* address = f.address(c.get());
                Value v;
                std::string shown;
                // Tried in order: a plain value, a component's path, an object's path, then a
                // list's size, so three entries show as [3]. A field that none of these can read
                // shows an empty text.
                if (f.ops->get && f.ops->get(address, v)) {
                    shown = toString(v);
                } else if (f.ops->component && f.ops->component(address)) {
                    shown = f.ops->component(address)->object().path();
                } else if (f.ops->object && f.ops->object(address)) {
                    shown = f.ops->object(address)->path();
                } else if (f.ops->size) {
                    shown = "[" + std::to_string(f.ops->size(address)) + "]";
                }
                ImGui::Text("%s: %s", f.name.c_str(), shown.c_str());
            }
        }
        ImGui::PopID();
    }
}

void DevOverlay::draw(World& world) {
    if (!visible_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    // Within the screen on a small one (a phone held sideways is under 400 pixels high).
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // A screen 844 x 390 gives 420 x 370. Position and size apply on first use only, so the panel
    // can then be moved; with no ini file they return at the next run.
    ImGui::SetNextWindowSize(ImVec2(std::min(420.0f, std::max(200.0f, screen.x - 20)),
                                    std::min(560.0f, std::max(150.0f, screen.y - 20))),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Triform developer (F1)")) {
        // Adding the size first keeps the unsigned index from going below zero: with 4 slots and
        // next_ at 0, the newest is (0 + 4 - 1) % 4 = 3.
        const std::size_t last = (next_ + frames_.size() - 1) % frames_.size();
        ImGui::Text("scene %s  frame %.2f ms  drawing %.2f ms", world.activeSceneName().c_str(),
                    static_cast<double>(frames_[last]), static_cast<double>(renders_[last]));
        // Starting at next_ plots the samples from oldest to newest.
        ImGui::PlotLines("frame ms", frames_.data(), static_cast<int>(frames_.size()),
                         static_cast<int>(next_), nullptr, 0.0f, 33.0f, ImVec2(0, 60));
        ImGui::PlotLines("drawing ms", renders_.data(), static_cast<int>(renders_.size()),
                         static_cast<int>(next_), nullptr, 0.0f, 33.0f, ImVec2(0, 40));
        ImGui::Text("time scale %.2f  objects %zu", static_cast<double>(world.time().timeScale()),
                    world.objectCount());
        // The tree comes before the fields, so a pick shows in the same frame. EndChild and End
        // are due whatever their Begin returned.
        if (ImGui::BeginChild("tree", ImVec2(0, 220), true)) tree(world);
        ImGui::EndChild();
        if (ImGui::BeginChild("fields", ImVec2(0, 0), true)) fields();
        ImGui::EndChild();
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace triform
