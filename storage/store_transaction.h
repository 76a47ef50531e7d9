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
// Main thread only.
class StoreTransaction {
public:
    StoreTransaction();
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // True while a transaction is open.
    static bool Active();

private:
    static int& Depth();
};
