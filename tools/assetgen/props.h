#pragma once
// The levels' props: the road's furniture in models/roadside.glb (small, for the levels that
// need only that), the rest in models/props.glb. Each node is modelled at the size of the level
// piece it dresses, centred on its origin, so a renderer fitted to its collider's box shows it
// where the box was (`fit`); the few drawn at their own size say so.
//
// roadside.glb:
//   ArchPost, Banner           the start and finish arches: a column, a painted truss banner
//   Barrier, BarrierZ          a road barrier along x (along z), painted, striped
//   TruckRamp, TruckAxle       the goal truck's loading ramp; an axle along y, a wheel each end
// props.glb:
//   DroneBody, DroneLens       level 1's camera drone and the ball that looks along +x
//   Billboard                  a 0.4 x 4 x 8 board (painted) on legs 1 m long below it
//   ArrowSign, SignPost        a painted board with an arrow on two posts; one with chevrons
//   Flag                       a mast reaching 5 m below its object, painted cloth at the top
//   LogPile                    five logs, 5 x 0.6 x 1.2
//   CratesXxYxZ                crate stacks of those sizes (3x3x3, 4x2x3, 6x3x3, 3x2x3)
//   Container, Dock            a 12 m shipping container (painted), a 20 x 1.2 x 8 loading dock
//   Bridge8, Bridge10, Jetty   plank decks on beams (the jetty with piles below its box)
//   Post, Rope                 a rope bridge's timber post and hand rope
//   Buoy                       a float of 1 m with its mast and light above
//   Fountain                   a 5 m basin of water 1.2 m high, its column rising above

#include "tools/assetgen/model.h"

namespace assetgen {

Model roadsideModel();
Model propsModel();

}  // namespace assetgen
