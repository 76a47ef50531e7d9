#include "storage/store_transaction.h"

#include <exception>

#include "platform/engine/preference_store.h"

// The grouping itself lives in the preference store, which nests groups as these nest.
StoreTransaction::StoreTransaction() : exceptionsAtStart_(std::uncaught_exceptions()) {
    ++Depth();
    platform::PlayerPrefs::Store().BeginGroup();
}

StoreTransaction::~StoreTransaction() {
    if (ended_) return;
    const bool unwinding = std::uncaught_exceptions() > exceptionsAtStart_;
    platform::PlayerPrefs::Store().EndGroup(!unwinding);
    --Depth();
}

bool StoreTransaction::Commit() {
    if (ended_) return false;
    ended_ = true;
    const bool landed = platform::PlayerPrefs::Store().EndGroup(true);
    --Depth();
    return landed;
}

bool StoreTransaction::Active() { return Depth() > 0; }

int& StoreTransaction::Depth() {
    static int depth = 0;
    return depth;
}
