#include "tools/assetgen/models.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

namespace {

using Profile = std::vector<std::pair<float, float>>;
constexpr float kPi = 3.14159265358979f;

// The house palette: bright, a little warm, readable on a small screen.
struct Palette {
    int paint, dark, metal, glass, light, rear, rubber, rim;
};

Palette vehiclePalette(Model& m) {
    return {m.paint(1, 1, 1, true),       m.paint(0.16f, 0.16f, 0.18f),
            m.paint(0.62f, 0.64f, 0.68f), m.paint(0.16f, 0.24f, 0.34f),
            m.paint(1.0f, 0.97f, 0.80f),  m.paint(0.85f, 0.10f, 0.08f),
            m.paint(0.08f, 0.08f, 0.09f), m.paint(0.78f, 0.78f, 0.80f)};
}

/// A flat quad lying on the plane x = `x`, facing away from x = 0 (a side window, a decal).
void sidePanel(Mesh& mesh, float x, const Profile& zy, int m) {
    std::vector<V3> c;
    for (auto [z, y] : zy) c.push_back({x, y, z});
    // Outward is the sign of x: the corners are reversed on the left.
    const V3 e1 = c[1] - c[0], e2 = c[2] - c[0];
    const float nx = e1.y * e2.z - e1.z * e2.y;
    if ((nx > 0) != (x > 0)) std::reverse(c.begin(), c.end());
    mesh.face(c, m);
}

/// A wheel of `radius` and `width` about the x axis: tyre, rim, and five spokes on each side so
/// its turning shows.
void wheel(Mesh& mesh, float radius, float width, const Palette& p) {
    const float h = width * 0.5f;
    mesh.lathe({{0, -h},
                {radius * 0.82f, -h},
                {radius, -h * 0.6f},
                {radius, h * 0.6f},
                {radius * 0.82f, h},
                {0, h}},
               {}, 0, 16, p.rubber);
    const float r = radius * 0.58f;
    mesh.lathe({{0, -h - 0.01f}, {r, -h - 0.01f}, {r, h + 0.01f}, {0, h + 0.01f}}, {}, 0, 12,
               p.rim);
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 5; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / 5.0f;
            const float c = std::cos(a), s = std::sin(a), w = radius * 0.07f;
            const float x = side * (h + 0.015f);
            const auto at = [&](float along, float across) {
                return V3{x, c * along - s * across, s * along + c * across};
            };
            std::vector<V3> q{at(radius * 0.12f, -w), at(r * 0.95f, -w), at(r * 0.95f, w),
                              at(radius * 0.12f, w)};
            sidePanel(mesh, x,
                      {{q[0].z, q[0].y}, {q[1].z, q[1].y}, {q[2].z, q[2].y}, {q[3].z, q[3].y}},
                      p.dark);
        }
    mesh.lathe({{0, -h - 0.03f},
                {radius * 0.12f, -h - 0.03f},
                {radius * 0.12f, h + 0.03f},
                {0, h + 0.03f}},
               {}, 0, 8, p.metal);
}

/// A car: `body` is its side profile (z, y) across the full width `width`.
Model carLike(const Profile& body, const Profile& cabin, float width, float cabinWidth,
              float wheelRadius, float wheelWidth) {
    Model m;
    const Palette p = vehiclePalette(m);
    const int bodyNode = m.node("Body");
    Mesh& b = m.mesh(bodyNode);
    const float hw = width * 0.5f;
    b.extrudeX(body, -hw, hw, p.paint);
    float front = -1e9f, back = 1e9f, low = 1e9f;
    for (auto [z, y] : body)
        front = std::max(front, z), back = std::min(back, z), low = std::min(low, y);
    // Bumpers, a grille, lights and wheel arches.
    b.box({-hw - 0.02f, low + 0.02f, front - 0.12f}, {hw + 0.02f, low + 0.2f, front + 0.06f},
          p.dark, 0.04f);
    b.box({-hw - 0.02f, low + 0.02f, back - 0.06f}, {hw + 0.02f, low + 0.2f, back + 0.12f}, p.dark,
          0.04f);
    b.box({-0.35f, low + 0.22f, front - 0.05f}, {0.35f, low + 0.36f, front + 0.02f}, p.dark);
    for (float s : {-1.0f, 1.0f}) {
        b.box({s * hw * 0.67f - 0.17f, low + 0.3f, front - 0.08f},
              {s * hw * 0.67f + 0.17f, low + 0.44f, front + 0.02f}, p.light, 0.02f);
        b.box({s * hw * 0.72f - 0.16f, low + 0.32f, back - 0.02f},
              {s * hw * 0.72f + 0.16f, low + 0.46f, back + 0.06f}, p.rear, 0.02f);
        b.box({s * (hw + 0.005f) - 0.01f, low + 0.22f, -0.9f},
              {s * (hw + 0.005f) + 0.01f, low + 0.26f, 0.9f}, p.dark);
    }
    const int cabinNode = m.node("Cabin");
    Mesh& c = m.mesh(cabinNode);
    const float cw = cabinWidth * 0.5f;
    c.extrudeX(cabin, -cw, cw, p.paint);
    // Glass: every slanted or upright face of the cabin's profile but the roof and the floor
    // gets a pane just outside it, and each side a window inset from its outline.
    for (std::size_t i = 0; i < cabin.size(); ++i) {
        const auto [z0, y0] = cabin[i];
        const auto [z1, y1] = cabin[(i + 1) % cabin.size()];
        if (std::fabs(y1 - y0) < 0.05f) continue;  // roof or floor
        const float dz = z1 - z0, dy = y1 - y0, len = std::sqrt(dz * dz + dy * dy);
        // The outward normal in (z, y): the profile's centre lies inside.
        float nz = dy / len, ny = -dz / len;
        float cz = 0, cy = 0;
        for (auto [z, y] : cabin) cz += z, cy += y;
        cz /= static_cast<float>(cabin.size()), cy /= static_cast<float>(cabin.size());
        if ((z0 - cz) * nz + (y0 - cy) * ny < 0) nz = -nz, ny = -ny;
        const float o = 0.012f, t = 0.12f;
        const V3 a{-cw + 0.1f, y0 + dy * t + ny * o, z0 + dz * t + nz * o};
        const V3 d{-cw + 0.1f, y1 - dy * t + ny * o, z1 - dz * t + nz * o};
        std::vector<V3> q{a, {cw - 0.1f, a.y, a.z}, {cw - 0.1f, d.y, d.z}, d};
        const V3 e1 = q[1] - q[0], e2 = q[2] - q[0];
        const V3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        if (n.y * ny + n.z * nz < 0) std::reverse(q.begin(), q.end());
        c.face(q, p.glass);
    }
    Profile inset;
    float cz = 0, cy = 0;
    for (auto [z, y] : cabin) cz += z, cy += y;
    cz /= static_cast<float>(cabin.size()), cy /= static_cast<float>(cabin.size());
    for (auto [z, y] : cabin)
        inset.push_back({cz + (z - cz) * 0.8f, cy + (y - cy) * 0.72f + 0.04f});
    for (float s : {-1.0f, 1.0f}) sidePanel(c, s * (cw + 0.01f), inset, p.glass);
    // A pillar splits the side windows.
    for (float s : {-1.0f, 1.0f})
        c.box({s * (cw + 0.012f) - 0.006f, cy - 0.2f, cz - 0.05f},
              {s * (cw + 0.012f) + 0.006f, cy + 0.2f, cz + 0.05f}, p.paint);
    const int w = m.node("Wheel");
    wheel(m.mesh(w), wheelRadius, wheelWidth, p);
    return m;
}

void limbBox(Mesh& mesh, V3 centre, V3 size, int m, float bevel) {
    mesh.box(centre - size * 0.5f, centre + size * 0.5f, m, bevel);
}

}  // namespace

Model carModel() {
    // A friendly hatchback: short bonnet, round-ish nose.
    return carLike({{-2.1f, -0.2f},
                    {-2.0f, -0.35f},
                    {1.95f, -0.35f},
                    {2.1f, -0.2f},
                    {2.1f, 0.05f},
                    {1.75f, 0.3f},
                    {-1.95f, 0.35f},
                    {-2.1f, 0.22f}},
                   {{-1.05f, -0.25f}, {1.05f, -0.25f}, {0.55f, 0.25f}, {-0.85f, 0.25f}}, 1.8f, 1.6f,
                   0.6f, 0.3f);
}

Model car2Model() {
    // A wedge: a long sloping nose and a fastback.
    return carLike({{-2.1f, -0.15f},
                    {-2.0f, -0.35f},
                    {2.0f, -0.35f},
                    {2.12f, -0.25f},
                    {2.1f, -0.05f},
                    {1.2f, 0.3f},
                    {-1.9f, 0.35f},
                    {-2.1f, 0.25f}},
                   {{-1.05f, -0.25f}, {1.05f, -0.25f}, {0.35f, 0.22f}, {-0.5f, 0.22f}}, 1.8f, 1.5f,
                   0.6f, 0.3f);
}

Model truckModel() {
    Model m;
    const Palette p = vehiclePalette(m);
    const int wood = m.paint(0.62f, 0.45f, 0.28f), woodDark = m.paint(0.45f, 0.31f, 0.18f);
    // Body: the chassis box of 2.6 x 1.2 x 8 with its bumpers and lights.
    Mesh& b = m.mesh(m.node("Body"));
    b.box({-1.3f, -0.6f, -4.0f}, {1.3f, 0.6f, 4.0f}, p.paint, 0.08f);
    b.box({-1.35f, -0.6f, 3.9f}, {1.35f, -0.25f, 4.12f}, p.dark, 0.05f);
    b.box({-1.35f, -0.6f, -4.12f}, {1.35f, -0.25f, -3.9f}, p.dark, 0.05f);
    for (float s : {-1.0f, 1.0f}) {
        b.box({s * 0.95f - 0.2f, -0.1f, 3.98f}, {s * 0.95f + 0.2f, 0.15f, 4.05f}, p.light, 0.02f);
        b.box({s * 1.0f - 0.18f, -0.1f, -4.05f}, {s * 1.0f + 0.18f, 0.1f, -3.98f}, p.rear, 0.02f);
        b.box({s * 1.31f - 0.01f, -0.35f, -3.5f}, {s * 1.31f + 0.01f, -0.28f, 3.5f}, p.dark);
    }
    // Cab: 2.6 x 1.4 x 2.6, a windscreen leaning back, side windows, a roof light bar.
    Mesh& c = m.mesh(m.node("Cab"));
    c.extrudeX({{-1.3f, -0.7f}, {1.3f, -0.7f}, {1.3f, 0.1f}, {1.0f, 0.7f}, {-1.3f, 0.7f}}, -1.3f,
               1.3f, p.paint);
    c.face({{-1.15f, 0.14f, 1.33f},
            {1.15f, 0.14f, 1.33f},
            {1.15f, 0.62f, 1.08f},
            {-1.15f, 0.62f, 1.08f}},
           p.glass);
    for (float s : {-1.0f, 1.0f}) {
        sidePanel(c, s * 1.31f, {{-0.2f, 0.05f}, {0.95f, 0.05f}, {0.9f, 0.55f}, {-0.2f, 0.55f}},
                  p.glass);
        c.box({s * 0.8f - 0.15f, 0.7f, 0.7f}, {s * 0.8f + 0.15f, 0.8f, 0.85f}, p.light, 0.02f);
    }
    c.box({-1.32f, -0.65f, 1.28f}, {1.32f, -0.2f, 1.36f}, p.dark, 0.02f);  // grille
    // Cargo: a crate of planks 2.4 x 0.8 x 4.4.
    Mesh& g = m.mesh(m.node("Cargo"));
    g.box({-1.2f, -0.4f, -2.2f}, {1.2f, 0.4f, 2.2f}, wood, 0.03f);
    for (int k = 0; k < 5; ++k) {
        const float z = -2.0f + static_cast<float>(k) * 1.0f;
        g.box({-1.23f, -0.42f, z - 0.06f}, {1.23f, 0.42f, z + 0.06f}, woodDark);
    }
    wheel(m.mesh(m.node("Wheel")), 0.6f, 0.4f, p);
    return m;
}

Model robotModel() {
    Model m;
    const int paint = m.paint(1, 1, 1, true), dark = m.paint(0.2f, 0.21f, 0.24f),
              metal = m.paint(0.6f, 0.62f, 0.66f), glass = m.paint(0.1f, 0.75f, 0.95f),
              light = m.paint(1.0f, 0.9f, 0.4f);
    // Body, in the frame of a 2 m capsule (feet at y = -1): the torso and the two legs, each leg
    // a thigh from the hip and a shin from the knee, so the walking robot's objects swing them
    // one by one while "Body" draws the robot standing (the menu, the riders on the trucks).
    const int body = m.node("Body");
    const int torso = m.node("Torso", body);
    for (const auto& [side, name] : {std::pair{-1.0f, "L"}, std::pair{1.0f, "R"}}) {
        const int leg = m.node(std::string("Leg") + name, body, {side * 0.22f, -0.02f, 0});
        Mesh& thigh = m.mesh(m.node(std::string("Thigh") + name, leg));
        limbBox(thigh, {0, -0.18f, 0}, {0.28f, 0.46f, 0.3f}, paint, 0.05f);
        Mesh& shin = m.mesh(m.node(std::string("Shin") + name, leg, {0, -0.46f, 0}));
        limbBox(shin, {0, -0.45f, 0.06f}, {0.32f, 0.14f, 0.5f}, dark, 0.04f);    // foot
        limbBox(shin, {0, -0.12f, 0}, {0.24f, 0.56f, 0.28f}, metal, 0.04f);      // shin
        limbBox(shin, {0, -0.02f, 0.05f}, {0.28f, 0.16f, 0.26f}, paint, 0.04f);  // knee
    }
    Mesh& b = m.mesh(torso);  // (a reference into the node list: taken once the list is whole)
    limbBox(b, {0, 0.02f, 0}, {0.7f, 0.2f, 0.4f}, dark, 0.05f);  // hips
    b.extrudeX({{-0.3f, 0.12f}, {0.26f, 0.12f}, {0.36f, 0.5f}, {0.3f, 0.92f}, {-0.3f, 0.92f}},
               -0.46f, 0.46f, paint);
    limbBox(b, {0, 0.98f, 0}, {0.6f, 0.12f, 0.4f}, dark, 0.03f);  // collar
    b.lathe({{0, 0.36f}, {0.11f, 0.36f}, {0.11f, 0.39f}, {0, 0.39f}}, {0, 0.58f, 0}, 2, 10, glass);
    b.lathe({{0.11f, 0.355f}, {0.15f, 0.355f}, {0.15f, 0.38f}, {0.11f, 0.38f}}, {0, 0.58f, 0}, 2,
            10, metal);
    for (float s : {-1.0f, 1.0f})
        limbBox(b, {s * 0.2f, 0.3f, 0.31f}, {0.16f, 0.06f, 0.02f}, dark, 0);
    // Head, a 0.6 m block with a visor band, an antenna and ear discs.
    Mesh& h = m.mesh(m.node("Head"));
    limbBox(h, {0, 0, 0}, {0.5f, 0.44f, 0.48f}, paint, 0.08f);
    limbBox(h, {0, 0.05f, 0.22f}, {0.44f, 0.14f, 0.08f}, glass, 0.02f);
    limbBox(h, {0, -0.15f, 0.23f}, {0.2f, 0.05f, 0.04f}, dark, 0.01f);
    for (float s : {-1.0f, 1.0f})
        h.lathe({{0, 0}, {0.09f, 0}, {0.09f, 0.05f}, {0, 0.05f}}, {s * 0.25f, 0.0f, 0}, 0, 8,
                metal);
    h.lathe({{0.015f, 0.22f}, {0.015f, 0.42f}}, {}, 1, 6, metal);
    h.lathe({{0, 0.4f}, {0.04f, 0.42f}, {0.04f, 0.46f}, {0, 0.48f}}, {}, 1, 6, light);
    // Arm, in the frame of a 1.1 m capsule: the upper arm from the shoulder ball, the forearm
    // with a blaster hand from the elbow; "Arm" draws both.
    const int arm = m.node("Arm");
    Mesh& a = m.mesh(m.node("UpperArm", arm, {0, 0.38f, 0}));
    a.rock({0, 0, 0}, {0.34f, 0.3f, 0.34f}, 0, 1, paint);
    limbBox(a, {0, -0.26f, 0}, {0.18f, 0.36f, 0.2f}, metal, 0.03f);
    Mesh& f = m.mesh(m.node("Forearm", arm, {0, -0.03f, 0}));
    limbBox(f, {0, -0.17f, 0.02f}, {0.24f, 0.34f, 0.26f}, paint, 0.04f);
    limbBox(f, {0, -0.42f, 0.05f}, {0.2f, 0.14f, 0.24f}, dark, 0.03f);
    f.lathe({{0, 0}, {0.05f, 0}, {0.05f, 0.2f}, {0, 0.2f}}, {0, -0.42f, 0.14f}, 2, 8, dark);
    // Backpack: a box with two exhausts.
    Mesh& k = m.mesh(m.node("Backpack"));
    limbBox(k, {}, {0.56f, 0.66f, 0.22f}, dark, 0.05f);
    for (float s : {-1.0f, 1.0f})
        k.lathe({{0.07f, -0.45f}, {0.09f, -0.3f}, {0.09f, 0.2f}, {0.07f, 0.25f}},
                {s * 0.16f, 0, -0.12f}, 1, 8, metal);
    return m;
}

Model transformerModel() {
    Model m;
    const int paint = m.paint(1, 1, 1, true), dark = m.paint(0.2f, 0.21f, 0.24f),
              glass = m.paint(0.16f, 0.24f, 0.34f), rubber = m.paint(0.08f, 0.08f, 0.09f);
    // Each part fills the box its object drew, with a dark seam and a detail that says what it is.
    const auto part = [&](const char* name, V3 size) -> Mesh& {
        Mesh& mesh = m.mesh(m.node(name));
        limbBox(mesh, {}, size, paint, std::min({size.x, size.y, size.z}) * 0.2f);
        return mesh;
    };
    Mesh& chassis = part("Chassis", {1.8f, 2.4f, 0.3f});
    limbBox(chassis, {0, 0, -0.16f}, {1.6f, 2.2f, 0.04f}, dark, 0);
    Mesh& torso = part("Torso", {1.4f, 1.2f, 0.8f});
    limbBox(torso, {0, 0.41f, 0}, {1.1f, 0.04f, 0.6f}, glass, 0);
    Mesh& head = part("Head", {0.6f, 0.6f, 0.6f});
    limbBox(head, {0.31f, 0.05f, 0}, {0.04f, 0.14f, 0.45f}, glass, 0);
    Mesh& arm = part("Arm", {0.35f, 1.4f, 0.35f});
    limbBox(arm, {0, -0.55f, 0}, {0.38f, 0.2f, 0.38f}, dark, 0.03f);
    Mesh& leg = part("Leg", {0.45f, 1.6f, 0.5f});
    leg.lathe({{0, -0.25f}, {0.3f, -0.25f}, {0.3f, 0.25f}, {0, 0.25f}}, {0, -0.55f, 0}, 2, 12,
              rubber);
    return m;
}

Model dinoModel() {
    Model m;
    const int paint = m.paint(1, 1, 1, true), belly = m.paint(0.93f, 0.86f, 0.68f),
              dark = m.paint(0.22f, 0.2f, 0.2f), tooth = m.paint(0.97f, 0.96f, 0.9f);
    // Body: in the frame of the upright 3.6 m capsule, a torso leaning forward, a neck, back
    // plates.
    Mesh& b = m.mesh(m.node("Body"));
    b.lathe({{0, -1.5f},
             {0.45f, -1.25f},
             {0.72f, -0.7f},
             {0.8f, -0.1f},
             {0.72f, 0.5f},
             {0.52f, 0.9f},
             {0, 1.1f}},
            {0, -0.2f, 0}, 2, 12, paint);
    b.extrudeX({{0.4f, 0.0f}, {1.1f, 0.2f}, {1.3f, 1.1f}, {0.85f, 1.25f}, {0.2f, 0.45f}}, -0.42f,
               0.42f, paint);
    for (int k = 0; k < 6; ++k) {
        const float z = 0.8f - static_cast<float>(k) * 0.42f;
        const float y = 0.55f - std::fabs(z - 0.1f) * 0.25f + (k == 0 ? 0.5f : 0.0f);
        b.extrudeX({{z - 0.18f, y}, {z + 0.18f, y}, {z, y + 0.38f - 0.04f * static_cast<float>(k)}},
                   -0.05f, 0.05f, dark);
    }
    // Arms: small, clawed.
    for (float s : {-1.0f, 1.0f}) {
        limbBox(b, {s * 0.55f, 0.05f, 0.85f}, {0.16f, 0.16f, 0.5f}, paint, 0.04f);
        limbBox(b, {s * 0.55f, -0.05f, 1.12f}, {0.14f, 0.1f, 0.1f}, tooth, 0.01f);
    }
    // Belly: the pale underside.
    Mesh& u = m.mesh(m.node("Belly"));
    u.lathe({{0, -1.25f}, {0.5f, -0.95f}, {0.66f, -0.2f}, {0.6f, 0.6f}, {0.35f, 1.05f}, {0, 1.2f}},
            {0, -0.05f, 0}, 2, 10, belly);
    // Head: a long skull with brows, nostrils and an upper row of teeth.
    Mesh& h = m.mesh(m.node("Head"));
    h.extrudeX({{-0.7f, -0.3f},
                {0.8f, -0.3f},
                {0.82f, -0.05f},
                {0.55f, 0.3f},
                {-0.45f, 0.45f},
                {-0.75f, 0.2f}},
               -0.48f, 0.48f, paint);
    for (float s : {-1.0f, 1.0f}) {
        limbBox(h, {s * 0.38f, 0.36f, 0.45f}, {0.24f, 0.08f, 0.3f}, dark, 0.02f);
        limbBox(h, {s * 0.18f, 0.0f, 0.81f}, {0.08f, 0.06f, 0.04f}, dark, 0);
        for (int k = 0; k < 4; ++k) {
            const float z = 0.68f - static_cast<float>(k) * 0.22f, x = s * 0.4f;
            h.extrudeX({{z - 0.06f, -0.3f}, {z + 0.06f, -0.3f}, {z, -0.44f}}, x - 0.04f, x + 0.04f,
                       tooth);
        }
    }
    // Jaw: the lower jaw that bites, with its teeth up.
    Mesh& j = m.mesh(m.node("Jaw"));
    j.extrudeX({{-0.62f, 0.12f}, {0.62f, 0.12f}, {0.5f, -0.1f}, {-0.5f, -0.14f}}, -0.43f, 0.43f,
               paint);
    for (float s : {-1.0f, 1.0f})
        for (int k = 0; k < 3; ++k) {
            const float z = 0.5f - static_cast<float>(k) * 0.25f, x = s * 0.36f;
            j.extrudeX({{z - 0.05f, 0.12f}, {z + 0.05f, 0.12f}, {z, 0.24f}}, x - 0.03f, x + 0.03f,
                       tooth);
        }
    // Tail: thick at the body (+z), tapering to a point, with plates.
    Mesh& t = m.mesh(m.node("Tail"));
    // Slim, so the body and the head show past it from the chase camera behind.
    t.lathe({{0, -1.45f}, {0.07f, -1.2f}, {0.17f, -0.4f}, {0.24f, 0.5f}, {0.3f, 1.2f}, {0, 1.4f}},
            {}, 2, 10, paint);
    for (int k = 0; k < 4; ++k) {
        const float z = 0.9f - static_cast<float>(k) * 0.55f,
                    y = 0.26f - static_cast<float>(k) * 0.05f;
        t.extrudeX({{z - 0.15f, y - 0.05f},
                    {z + 0.15f, y - 0.05f},
                    {z, y + 0.25f - 0.04f * static_cast<float>(k)}},
                   -0.04f, 0.04f, dark);
    }
    // Leg, from the hip (its origin, where the walk swings it): a heavy thigh, a shin bent back,
    // a three-toed foot 1.12 m down.
    Mesh& l = m.mesh(m.node("Leg"));
    l.rock({0, -0.2f, 0.05f}, {0.56f, 0.7f, 0.66f}, 0.08f, 11, paint);
    limbBox(l, {0, -0.75f, -0.05f}, {0.34f, 0.6f, 0.36f}, paint, 0.07f);
    limbBox(l, {0, -1.06f, 0.15f}, {0.42f, 0.12f, 0.6f}, paint, 0.04f);
    for (int k = -1; k <= 1; ++k)
        l.extrudeX({{0.42f, -1.12f}, {0.56f, -1.12f}, {0.45f, -1.0f}},
                   static_cast<float>(k) * 0.14f - 0.04f, static_cast<float>(k) * 0.14f + 0.04f,
                   tooth);
    return m;
}

Model enemyModel() {
    Model m;
    const int paint = m.paint(1, 1, 1, true), dark = m.paint(0.18f, 0.18f, 0.2f),
              metal = m.paint(0.55f, 0.56f, 0.6f), glow = m.paint(1.0f, 0.2f, 0.35f);
    // Leg, from the hip (its origin, where the run swings it): 1.2 m of armoured mech leg, a
    // knee pad and a broad foot.
    Mesh& l = m.mesh(m.node("Leg"));
    limbBox(l, {0, -0.3f, 0}, {0.36f, 0.7f, 0.4f}, dark, 0.05f);
    limbBox(l, {0, -0.85f, 0}, {0.3f, 0.5f, 0.34f}, metal, 0.04f);
    limbBox(l, {0, -0.53f, 0.16f}, {0.3f, 0.22f, 0.12f}, paint, 0.04f);
    limbBox(l, {0, -1.09f, 0.08f}, {0.44f, 0.12f, 0.6f}, dark, 0.03f);
    // Torso: a broad armoured chest with shoulder pads and a glowing vent.
    Mesh& t = m.mesh(m.node("Torso"));
    t.extrudeX({{-0.5f, -0.8f},
                {0.4f, -0.8f},
                {0.55f, -0.1f},
                {0.45f, 0.7f},
                {-0.45f, 0.8f},
                {-0.55f, 0.0f}},
               -0.62f, 0.62f, paint);
    for (float s : {-1.0f, 1.0f}) t.rock({s * 0.7f, 0.55f, 0}, {0.5f, 0.4f, 0.7f}, 0.05f, 7, dark);
    limbBox(t, {0, -0.1f, 0.52f}, {0.6f, 0.12f, 0.08f}, glow, 0.02f);
    limbBox(t, {0, -0.85f, 0}, {0.9f, 0.2f, 0.7f}, dark, 0.05f);
    // Head: a dome with a brow; its eye is the scene's own glowing bar.
    Mesh& h = m.mesh(m.node("Head"));
    h.lathe({{0.4f, -0.3f}, {0.42f, -0.05f}, {0.36f, 0.15f}, {0.22f, 0.32f}, {0, 0.38f}}, {}, 1, 12,
            paint);
    h.lathe({{0, -0.32f}, {0.4f, -0.32f}}, {}, 1, 12, dark);
    limbBox(h, {0, 0.16f, 0.3f}, {0.6f, 0.08f, 0.16f}, dark, 0.02f);
    // Gun: a box body with a barrel forward (+z).
    Mesh& g = m.mesh(m.node("Gun"));
    limbBox(g, {0, 0, -0.15f}, {0.26f, 0.28f, 0.6f}, dark, 0.04f);
    g.lathe({{0.07f, -0.1f}, {0.07f, 0.45f}, {0.09f, 0.5f}, {0.09f, 0.56f}, {0, 0.56f}}, {}, 2, 8,
            metal);
    return m;
}

Model sceneryModel() {
    Model m;
    const int leaf = m.paint(0.3f, 0.62f, 0.25f), leafDark = m.paint(0.18f, 0.45f, 0.2f),
              bark = m.paint(0.45f, 0.3f, 0.18f), stone = m.paint(0.55f, 0.53f, 0.5f),
              wood = m.paint(0.6f, 0.44f, 0.28f), metal = m.paint(0.5f, 0.52f, 0.56f),
              dark = m.paint(0.15f, 0.15f, 0.17f), lamp = m.paint(1.0f, 0.95f, 0.7f),
              orange = m.paint(0.98f, 0.45f, 0.08f), white = m.paint(0.96f, 0.96f, 0.94f),
              red = m.paint(0.78f, 0.16f, 0.12f), glass = m.paint(0.22f, 0.32f, 0.45f),
              roof = m.paint(0.42f, 0.3f, 0.27f), paint = m.paint(1, 1, 1, true),
              grass = m.paint(0.36f, 0.56f, 0.3f), gold = m.paint(1.0f, 0.8f, 0.2f);
    {
        Mesh& t = m.mesh(m.node("Tree"));  // a round broadleaf, 5 m
        t.lathe({{0.22f, 0}, {0.16f, 2.0f}, {0, 2.1f}}, {}, 1, 7, bark);
        t.rock({0, 3.1f, 0}, {2.8f, 2.4f, 2.8f}, 0.25f, 3, leaf);
        t.rock({0.6f, 3.9f, 0.3f}, {1.6f, 1.4f, 1.6f}, 0.3f, 4, leafDark);
    }
    {
        Mesh& t = m.mesh(m.node("Pine"));  // a tall conifer, 7 m
        t.lathe({{0.2f, 0}, {0.14f, 1.4f}, {0, 1.5f}}, {}, 1, 6, bark);
        for (int k = 0; k < 3; ++k) {
            const float y = 1.2f + static_cast<float>(k) * 1.6f,
                        r = 1.8f - static_cast<float>(k) * 0.45f;
            t.lathe({{0, y}, {r, y + 0.2f}, {0, y + 2.4f}}, {}, 1, 8, k % 2 ? leafDark : leaf);
        }
    }
    m.mesh(m.node("Bush")).rock({0, 0.5f, 0}, {1.8f, 1.1f, 1.6f}, 0.3f, 5, leaf);
    // Centred on their origin, to be fitted to a level piece's box: a boulder, a tree's trunk
    // and crown, a hedge of lumps.
    m.mesh(m.node("Rock")).rock({}, {2.4f, 1.5f, 2.0f}, 0.35f, 9, stone);
    m.mesh(m.node("Trunk"))
        .lathe({{0.5f, -0.5f}, {0.34f, -0.3f}, {0.3f, 0.5f}, {0, 0.5f}}, {}, 1, 7, bark);
    {
        Mesh& c = m.mesh(m.node("Crown"));
        c.rock({}, {1, 1, 1}, 0.22f, 21, leaf);
        c.rock({0.18f, 0.2f, 0.1f}, {0.6f, 0.6f, 0.6f}, 0.3f, 22, leafDark);
    }
    {
        Mesh& h = m.mesh(m.node("Hedge"));
        for (int k = 0; k < 5; ++k)
            h.rock({0, 0, -0.4f + static_cast<float>(k) * 0.2f}, {1, 1, 0.3f}, 0.25f,
                   30 + static_cast<unsigned>(k), k % 2 ? leafDark : leaf);
    }
    {
        Mesh& f = m.mesh(m.node("Fence"));  // 4 m of wooden fence along z
        for (int k = 0; k < 3; ++k)
            limbBox(f, {0, 0.55f, -2 + static_cast<float>(k) * 2}, {0.14f, 1.1f, 0.14f}, wood,
                    0.02f);
        for (float y : {0.45f, 0.85f}) limbBox(f, {0, y, 0}, {0.06f, 0.14f, 4.0f}, wood, 0.01f);
    }
    {
        Mesh& r = m.mesh(m.node("Rail"));  // 4 m of crash barrier along z
        for (int k = 0; k < 2; ++k)
            limbBox(r, {0, 0.35f, -1.5f + static_cast<float>(k) * 3}, {0.1f, 0.7f, 0.1f}, metal,
                    0.01f);
        r.extrudeX({{-2, 0.45f}, {2, 0.45f}, {2, 0.75f}, {-2, 0.75f}}, 0.05f, 0.12f, white);
        limbBox(r, {0.09f, 0.6f, 0}, {0.02f, 0.06f, 4.0f}, red, 0);
    }
    {
        Mesh& l = m.mesh(m.node("Lamp"));  // a 6 m street lamp, its arm over +x
        l.lathe({{0.14f, 0}, {0.1f, 0.3f}, {0.07f, 6.0f}, {0, 6.0f}}, {}, 1, 8, metal);
        limbBox(l, {0.6f, 5.95f, 0}, {1.3f, 0.08f, 0.08f}, metal, 0);
        limbBox(l, {1.15f, 5.85f, 0}, {0.5f, 0.16f, 0.28f}, dark, 0.03f);
        limbBox(l, {1.15f, 5.75f, 0}, {0.4f, 0.04f, 0.2f}, lamp, 0);
    }
    {
        Mesh& b = m.mesh(m.node("Barrel"));
        b.lathe({{0, 0},
                 {0.3f, 0},
                 {0.33f, 0.2f},
                 {0.34f, 0.45f},
                 {0.33f, 0.7f},
                 {0.3f, 0.9f},
                 {0, 0.9f}},
                {}, 1, 12, red);
        for (float y : {0.22f, 0.68f})
            b.lathe({{0.345f, y - 0.03f}, {0.345f, y + 0.03f}}, {}, 1, 12, dark);
    }
    {
        Mesh& c = m.mesh(m.node("Cone"));
        limbBox(c, {0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, orange, 0.02f);
        c.lathe({{0.2f, 0.06f}, {0.15f, 0.3f}, {0, 0.75f}}, {}, 1, 10, orange);
        c.lathe({{0.132f, 0.34f}, {0.105f, 0.46f}}, {}, 1, 10, white);
    }
    {
        Mesh& a = m.mesh(m.node("Arch"));  // the goal: 7 m wide, 5 m high, chequered band
        for (float s : {-1.0f, 1.0f}) {
            limbBox(a, {s * 3.4f, 2.3f, 0}, {0.4f, 4.6f, 0.4f}, white, 0.05f);
            limbBox(a, {s * 3.4f, 0.1f, 0}, {0.6f, 0.2f, 0.6f}, dark, 0.03f);
        }
        limbBox(a, {0, 4.8f, 0}, {7.4f, 0.8f, 0.5f}, dark, 0.06f);
        for (int k = 0; k < 12; ++k)
            for (int row = 0; row < 2; ++row)
                if ((k + row) % 2 == 0)
                    limbBox(a,
                            {-3.3f + static_cast<float>(k) * 0.6f,
                             4.6f + static_cast<float>(row) * 0.4f, 0},
                            {0.6f, 0.4f, 0.54f}, white, 0);
        limbBox(a, {0, 5.4f, 0}, {1.2f, 0.4f, 0.3f}, gold, 0.05f);
    }
    {
        Mesh& r = m.mesh(m.node("Ramp"));  // a 10 m wedge rising along +z to 3 m, painted
        r.extrudeX({{-5, 0}, {5, 0}, {5, 3}}, -1.5f, 1.5f, paint);
        for (int k = 0; k < 5; ++k) {
            const float z = -4 + static_cast<float>(k) * 2, y = (z + 5) * 0.3f;
            limbBox(r, {0, y + 0.01f, z}, {2.6f, 0.02f, 0.2f}, k % 2 ? white : orange, 0);
        }
    }
    m.mesh(m.node("Hill")).rock({0, 0, 0}, {60, 24, 50}, 0.25f, 13, grass);
    // Traffic, centred, to be fitted to the level's boxes: a car, a van and a bus, their
    // bodies painted in the renderer's colour.
    const auto tyres = [&](Mesh& v, float halfWidth, float radius, float y,
                           std::initializer_list<float> axles) {
        for (float z : axles)
            for (float side : {-1.0f, 1.0f})
                v.lathe({{0, -0.12f}, {radius, -0.12f}, {radius, 0.12f}, {0, 0.12f}},
                        {side * (halfWidth - 0.1f), y, z}, 0, 10, dark);
    };
    {
        Mesh& v = m.mesh(m.node("Traffic"));  // 1.8 x 1.4 x 4.2
        v.box({-0.9f, -0.45f, -2.1f}, {0.9f, 0.2f, 2.1f}, paint, 0.12f);
        v.extrudeX({{-1.2f, 0.2f}, {1.0f, 0.2f}, {0.5f, 0.7f}, {-0.9f, 0.7f}}, -0.78f, 0.78f,
                   paint);
        for (float sd : {-1.0f, 1.0f})
            sidePanel(v, sd * 0.79f,
                      {{-0.85f, 0.26f}, {0.9f, 0.26f}, {0.48f, 0.64f}, {-0.75f, 0.64f}}, glass);
        v.face({{-0.7f, 0.25f, 1.03f},
                {0.7f, 0.25f, 1.03f},
                {0.7f, 0.66f, 0.56f},
                {-0.7f, 0.66f, 0.56f}},
               glass);
        for (float sd : {-1.0f, 1.0f})
            limbBox(v, {sd * 0.6f, -0.1f, 2.1f}, {0.34f, 0.14f, 0.04f}, lamp, 0);
        tyres(v, 0.9f, 0.35f, -0.35f, {1.35f, -1.35f});
    }
    {
        Mesh& v = m.mesh(m.node("Van"));  // 2.2 x 2.2 x 5
        v.extrudeX({{-2.5f, -0.8f}, {2.5f, -0.8f}, {2.5f, 0.1f}, {2.0f, 1.1f}, {-2.5f, 1.1f}},
                   -1.1f, 1.1f, paint);
        v.face({{-0.95f, 0.2f, 2.46f},
                {0.95f, 0.2f, 2.46f},
                {0.95f, 0.95f, 2.08f},
                {-0.95f, 0.95f, 2.08f}},
               glass);
        for (float sd : {-1.0f, 1.0f})
            sidePanel(v, sd * 1.11f, {{1.0f, 0.2f}, {2.1f, 0.2f}, {1.8f, 0.9f}, {1.0f, 0.9f}},
                      glass);
        tyres(v, 1.1f, 0.42f, -0.75f, {1.6f, -1.6f});
    }
    {
        Mesh& v = m.mesh(m.node("Bus"));  // 2.5 x 3 x 10
        v.box({-1.25f, -1.2f, -5}, {1.25f, 1.5f, 5}, paint, 0.15f);
        for (float sd : {-1.0f, 1.0f})
            sidePanel(v, sd * 1.26f, {{-4.6f, 0.3f}, {4.6f, 0.3f}, {4.6f, 1.2f}, {-4.6f, 1.2f}},
                      glass);
        v.face(
            {{-1.1f, 0.1f, 5.01f}, {1.1f, 0.1f, 5.01f}, {1.1f, 1.3f, 5.01f}, {-1.1f, 1.3f, 5.01f}},
            glass);
        tyres(v, 1.25f, 0.5f, -1.1f, {3.3f, -3.3f});
    }
    // The town: 26 m blocks of `height` with window rows, a cornice and roof clutter.
    for (int height : {9, 11, 14, 16, 18, 22, 26, 30}) {
        Mesh& b = m.mesh(m.node("Block" + std::to_string(height)));
        const float h = static_cast<float>(height) * 0.5f;
        limbBox(b, {}, {26, static_cast<float>(height), 26}, paint, 0);
        limbBox(b, {0, h - 0.3f, 0}, {26.6f, 0.6f, 26.6f}, roof, 0.1f);
        limbBox(b, {-6, h + 0.8f, 4}, {4, 1.6f, 3}, metal, 0.1f);
        b.lathe({{1.2f, 0}, {1.2f, 2.2f}, {0, 2.4f}}, {7, h, -6}, 1, 8, wood);
        limbBox(b, {0, -h + 1.6f, 13.05f}, {4, 3.2f, 0.1f}, glass, 0);  // a shop front
        for (int side = 0; side < 4; ++side)
            for (int row = 0; row < height / 3; ++row)
                for (int col = 0; col < 6; ++col) {
                    const float y = -h + 4.8f + static_cast<float>(row) * 3.0f;
                    if (y + 0.8f > h - 0.8f) continue;
                    const float u = -10 + static_cast<float>(col) * 4.0f;
                    // A pane just outside the wall, facing out.
                    const float o = 13.02f;
                    const V3 c = side == 0   ? V3{u, y, o}
                                 : side == 1 ? V3{-u, y, -o}
                                 : side == 2 ? V3{o, y, -u}
                                             : V3{-o, y, u};
                    const V3 across = side == 0   ? V3{0.9f, 0, 0}
                                      : side == 1 ? V3{-0.9f, 0, 0}
                                      : side == 2 ? V3{0, 0, -0.9f}
                                                  : V3{0, 0, 0.9f};
                    const V3 up{0, 0.8f, 0};
                    // across x up points outwards on every side: the house order.
                    b.face({c - across - up, c + across - up, c + across + up, c - across + up},
                           glass);
                }
    }
    return m;
}

}  // namespace assetgen
