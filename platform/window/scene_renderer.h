#pragma once
// The 3D view: every enabled MeshRenderer on an active object, drawn from the current camera
// as its built-in shape or its model (ModelCache) with its colour and its material's main texture,
// lit by one directional light (the sun) with a shadow map, over a sky, with fog towards the
// horizon; line renderers as flat strips facing the camera; particle systems as soft points the
// host simulates.
//
// Decisions of ours:
// - The sun stands high in the south-west; the shadow map covers 80 m around the point the
//   camera looks at, which is what a chase camera shows.
// - The sky and the fog are the level's Atmosphere (a clear day without one). Fog is the sky's
//   horizon colour, exponential, half thick at the atmosphere's distance (220 m on a clear
//   day): distant level parts fade instead of popping at the far plane. A glowing mesh (a
//   goal beacon) is drawn in its own colour without light or fog, casts no shadow, and shows
//   through whatever stands in front of it a shade darker, so it is seen from anywhere in a level.
// - Particles leave their emitter upwards and outwards, fall slowly and fade over their
//   lifetime; each is a round point about 0.25 m across. They live in game time, so they
//   stand still while the game is paused.
// - A floor casts no shadow: a mesh with nothing of the others under its top (by more than
//   6 cm) where its shadow could fall, such as the ground or a road lying on it. Its shadow
//   would land on nothing, and it would fill most of the shadow map.
// - Materials are opaque; a texture's alpha is ignored in the 3D view.
// - Drawn for a software rasteriser as much as for a GPU: light worked out at the vertices (the
//   meshes are faceted or finely tessellated, the sun has no highlight), two filtered shadow
//   taps per pixel (soft edges), a texture tap only for meshes with a texture file, the sky's
//   gradient at the corners of a screen grid, and nothing outside the camera's view (or the sun's
//   box) sent.
// - No colour clear when a camera draws: every pixel gets a mesh or, wherever none is, the sky,
//   which is drawn at the far plane over the whole screen. A software rasteriser pays for a
//   clear like for a full-screen pass.
// - The shadow map holds 16-bit depths: a step is 5 mm of the sun box's 300 m, far under the
//   lookup's bias (0.6 m), so the shadows are those of a 24-bit map (a few edge pixels at most
//   change), at half the memory to clear and read. Its polygon offset keeps the 24-bit map's
//   size in metres.
// - Smooth edges: 4x multisampling of the 3D view only (an offscreen framebuffer resolved into
//   the window's before the UI is drawn, so text and icons stay as they are). Off by default;
//   the window host turns it on where the GL is no software rasteriser (see WindowOptions).
// - Tried and left out, as they did not pay on level 6: keeping the shadow map while nothing
//   in the sun's box moves (drawing the casters costs next to nothing; the clear is the cost,
//   and the box or a caster changes in most frames), the fog's distance from the pixel's
//   window position instead of an interpolated vector, and branching round the shadow tap (the
//   rasteriser samples for the whole block of pixels anyway).

#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/window/gl_math.h"
#include "platform/window/gl_program.h"
#include "platform/window/model_cache.h"

namespace triform {

class World;
class Camera;
class ParticleSystem;
class TextureCache;

class SceneRenderer {
public:
    /// Needs a current GL 3.3 core context. `textures` must outlive the renderer.
    explicit SceneRenderer(TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// False with `error` when the shaders did not build.
    bool ready(std::string& error) const;

    /// Draws the world into the current framebuffer of `width` x `height` pixels and advances
    /// the particles by `gameSeconds`.
    void draw(World& world, int width, int height, double gameSeconds);

    /// The view-projection matrix of the last frame (for tests and the overlay).
    const Mat4& viewProjection() const { return viewProjection_; }
    /// Meshes drawn in the last frame (those in the camera's view).
    int drawnMeshes() const { return drawnMeshes_; }

    /// Multisamples the 3D view from the next frame on (4 samples, or what the GL allows);
    /// false where the GL has no multisampling.
    bool setSmoothEdges(bool on);
    bool smoothEdges() const { return samples_ > 1; }
    /// Whether a GL_RENDERER string names a software rasteriser (Mesa's llvmpipe or softpipe,
    /// SwiftShader), where multisampling costs more than the frame rate allows.
    static bool softwareRasteriser(std::string_view glRenderer);

private:
    using Mesh = DrawMesh;
    struct Item {  // one mesh to draw this frame
        const Mesh* mesh;
        Mat4 model;
        Vec3 color;        // the texture's colour folded in when it is flat
        unsigned texture;  // 0: one flat colour, drawn without a texture
        float radius;      // bounding sphere about the model's origin, in metres
        bool visible;      // in the camera's view
        bool inSunBox;     // in the box the shadow map covers
        bool casts;        // in the sun's box, and not a floor (see isFloor)
        Vec3 low, high;    // the world box that holds it
        bool glow;         // unlit and unfogged, casting no shadow (MeshRenderer::glow)
    };
    struct Lit {  // a variant of the lit program and its uniforms
        const GlProgram* program = nullptr;
        int model = -1, normal = -1, color = -1, viewProj = -1, light = -1, sun = -1, eye = -1,
            fog = -1, fogDensity = -1, glow = -1;
    };
    struct Particle {
        Vec3 position, velocity;
        float age, life;
    };
    struct Emitter {
        Ref<ParticleSystem> system;
        Vec3 color;
        double owed = 0;
        std::vector<Particle> particles;
    };

    const Mesh& capsule(float diameter, float height);
    void collect(World& world);
    void sortNearFirst(Vec3 eye);
    void cull();
    bool isFloor(const Item& item) const;
    void drawShadows();
    void drawSky(const Mat4& inverseViewProjection, Vec3 eye, float fieldOfView, float aspect);
    void drawItems(const Mat4& shadowLookup, Vec3 eye);
    /// The glowing meshes again where something nearer hides them (see the header).
    void drawGlowBehind();
    void drawLines(World& world, Vec3 eye);
    void updateParticles(World& world, float dt);
    void drawParticles(int height, const Camera& camera);
    /// Binds the multisampled framebuffer at `width` x `height`, made or remade when the size
    /// changed; smooth edges go off (and the window's framebuffer stays bound) where the GL
    /// cannot make it.
    void fitView(int width, int height);

    TextureCache& textures_;
    std::unique_ptr<ModelCache> models_;
    GlProgram litFlat_, litTextured_, depth_, sky_, sun_, flat_, points_;
    Lit flatLit_, texturedLit_;
    std::string error_;
    Mesh box_, sphere_, cylinder_, plane_, wheel_;
    std::map<std::pair<int, int>, Mesh> capsules_;  // by diameter and height in mm
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    unsigned dynamicVao_ = 0, dynamicVbo_ = 0, emptyVao_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    int skyIndices_ = 0;
    struct SkyUniforms {
        int inverse = -1, eye = -1, sun = -1, horizon = -1, zenith = -1, centre = -1, half = -1;
    };
    SkyUniforms skyUniforms_, sunUniforms_;
    std::vector<Item> items_;
    std::vector<float> scratch_;
    std::vector<Emitter> emitters_;
    std::minstd_rand random_{7u};
    Mat4 viewProjection_, lightMatrix_;
    Vec3 sunDirection_;
    Vec3 horizon_, zenith_;  // this frame's Atmosphere
    float fogDensity_ = 0;   // per metre, for exp
    int drawnMeshes_ = 0;
    int samples_ = 0;  // of the view's framebuffer; 0: the view is drawn straight to the window
    unsigned viewFbo_ = 0, viewColor_ = 0, viewDepth_ = 0;
    int viewWidth_ = 0, viewHeight_ = 0;
};

}  // namespace triform
