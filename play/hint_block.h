#pragma once
// The hint's ghost pair: the two ghost block objects of the block pool (lengths 2 and 3). They
// are never pooled: they are only moved, shown and hidden. Parked off the board at (500, 500, 1).
#include <cstdint>

#include "platform/engine/math_types.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"

class HintBlock {
public:
    static constexpr platform::Vector3 kParkPosition{500.0f, 500.0f, 1.0f};

    HintBlock(platform::Node* ghost2, platform::Node* ghost3) : ghost2_(ghost2), ghost3_(ghost3) {}

    // The ghost for a block of that length: length 2 the short one, any other the long one.
    platform::Node* Get(std::int32_t length) const { return length == 2 ? ghost2_.Get() : ghost3_.Get(); }
    // Parks both ghosts off the board.
    void HideAll() const;

private:
    platform::Handle<platform::Node> ghost2_;
    platform::Handle<platform::Node> ghost3_;
};
