#pragma once
// Registers play's layout components (BlockMovement, BlockState) with the layout loader's
// registry, so that block template layouts can carry them. Safe to call more than once.
//
//   PlayComponents::Register();   // before the first block layout is read
//
// BlockMovement takes "stateInit", "stateMove" and "stateReleased": node paths of its three
// state nodes (each holds a BlockState). BlockState takes no properties.
class PlayComponents {
public:
    static void Register();
};
