#pragma once
// Coins on the board. It stands in until board coins are built: no coin is ever put on a
// board, so Init and Clear have nothing to do.
#include "platform/engine/component.h"

class IngameCoinControl : public platform::Component {
public:
    void Init() {}
    // Every coin on the board hidden.
    void Clear() {}
};
