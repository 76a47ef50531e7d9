#pragma once
// The coin bank's opening rule. It stands in until the bank is built: it never opens, and
// Open ends its step at once.
#include <functional>

#include "platform/engine/component.h"
#include "shared/korvo_enums.h"

class BankOpener : public platform::Component {
public:
    void Open(Korvo::GameClearResult /*result*/, std::function<void()> onEnd) {
        if (onEnd) onEnd();
    }
};
