#pragma once
// The game's models. Each node is modelled in the frame of the scene object that draws it, at
// about the size of the built-in shape it replaces, so a scene names the file and the node
// and keeps its objects, colliders and clips:
//
//   car, car2     Body, Cabin, Wheel (axle along x; the wheel objects turn and steer it)
//   truck         Body, Cab, Cargo, Wheel
//   robot         Body (torso, hips, legs), Head (visor, antenna), Arm, Backpack
//   transformer   Chassis, Torso, Head, Arm, Leg: the robot's parts folded into a car
//   dino          Body, Belly, Head, Jaw, Tail, Leg
//   enemy         Leg, Torso, Head, Gun
//   scenery       props standing on their origin: Tree, Pine, Bush, Fence, Rail, Lamp, Barrel,
//                 Cone, Arch, Ramp, Hill; centred on it, to be fitted to a level piece's box:
//                 Rock, Trunk, Crown, Hedge; and the town's buildings Block9 ... Block30 (26 m
//                 square, as tall as the number, centred)
//
// Painted parts (white, marked painted) take the scene's material: the skins and the colours.

#include "tools/assetgen/model.h"

namespace assetgen {

Model carModel();
Model car2Model();
Model truckModel();
Model robotModel();
Model transformerModel();
Model dinoModel();
Model enemyModel();
Model sceneryModel();

}  // namespace assetgen
