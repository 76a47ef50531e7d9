/*
 * Ties the component names used in layouts to their types. BlockMovement is set up in two stages:
 * its node references are read from the properties first and resolved to components later, against
 * an instance.
 */
#include "play/play_components.h"

#include <string>
#include <vector>

#include "platform/layout/component_registry.h"
#include "play/block_movement.h"
#include "play/block_state.h"

using platform::layout::ComponentRegistry;
using platform::layout::InstanceContext;
using platform::layout::NodeRef;
using platform::layout::PropertyReader;

void PlayComponents::Register() {
    if (!ComponentRegistry::Has("BlockState")) ComponentRegistry::Register<BlockState>("BlockState", nullptr);
    if (!ComponentRegistry::Has("BlockMovement"))
        ComponentRegistry::Register<BlockMovement>("BlockMovement", [](PropertyReader& r) {
            std::vector<NodeRef> states;
            for (const char* key : {"stateInit", "stateMove", "stateReleased"}) {
                NodeRef ref = r.Node(key);
                // The key order becomes the order of the states, and a reference with an empty
                // path leaves no gap.
                if (!ref.Path().empty()) states.push_back(ref);
            }
            // The references are captured by copy because the local list is gone when this runs.
            return [states](BlockMovement& m, const InstanceContext& ctx) {
                m.states.clear();
                for (const NodeRef& ref : states) m.states.push_back(ctx.Get<BlockState>(ref));
            };
        });
}
