#pragma once
// Every class the game's scene files and scenarios can name, and the engine systems a world
// runs. Adding a game folder means adding its registration here.

namespace triform {

class World;

/// Registers the engine's components and every game class, with their reset functions.
void registerAllClasses();
/// Adds the physics and navigation systems to a world.
void addEngineSystems(World& world);

}  // namespace triform
