#pragma once
// Groups store writes so that they land together: every write to the player store made while a
// transaction lives (UserStorage setters and whatever their change events write) is committed
// in one durable step when the outermost transaction ends, or not at all. A reward is marked
// claimed in the same transaction as it is credited, and a purchase debits and grants in one,
// so a process killed in between neither pays twice nor takes coins for nothing.
//
//   {
//       StoreTransaction claim;
//       UserStorage::SetCoin(UserStorage::Coin() - price);
//       UserStorage::AddUnlockedMode(mode);
//   }   // committed here
//
// Reads inside the transaction see its writes. Transactions nest; only the outermost commits.
// A write that fails inside rolls the whole transaction back at once (logged); its later writes
// do nothing and their setters answer false. An exception leaving any level of the scope rolls
// the whole transaction back too: a claim cut off half-way (credited but not marked, or marked
// but not credited) must not be stored, while the state from before it can simply be claimed
// again. Main thread only; the store's folder must not change while a transaction lives.
class StoreTransaction {
public:
    StoreTransaction();
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // Ends this transaction at once (the outermost commits) and answers whether its writes
    // landed: false after a failed write or a failed commit, which rolled everything back. The
    // end of the scope then does nothing more.
    bool Commit();

    // True while a transaction is open.
    static bool Active();

private:
    static int& Depth();
    int exceptionsAtStart_;
    bool ended_ = false;
};
