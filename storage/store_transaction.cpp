#include "storage/store_transaction.h"

// The grouping of writes is not in the preference store yet: each write still commits on its
// own.
StoreTransaction::StoreTransaction() { ++Depth(); }

StoreTransaction::~StoreTransaction() { --Depth(); }

bool StoreTransaction::Active() { return Depth() > 0; }

int& StoreTransaction::Depth() {
    static int depth = 0;
    return depth;
}
