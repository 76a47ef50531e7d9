#include "play/hint_block.h"

void HintBlock::HideAll() const {
    if (auto* g = ghost2_.Get()) g->SetPosition(kParkPosition);
    if (auto* g = ghost3_.Get()) g->SetPosition(kParkPosition);
}
