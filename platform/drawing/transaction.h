#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "drawing/opened.h"

namespace qorv {

/// Changes to a drawing that stand or fall together. It is aborted unless committed. Transactions nest and end
/// innermost first; aborting one also undoes the committed ones inside it.
///
/// The cost is one image of each object that changes, taken before its first change.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction() { abort(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Both close the objects opened in the transaction, and do nothing once it has ended.
    void commit();
    /// Restores the changed objects and removes the appended ones.
    void abort();

private:
    friend class Database;
    friend DrawingStatus openInTransaction(DbObject*& object, ObjectId id, const RuntimeClass& expected, OpenMode mode,
                                           OpenErased erased);

    /// An object as it was before the transaction.
    struct Image {
        Handle handle = 0;
        bool existed = false;
        bool erased = false;
        ObjectKey key = {};
        std::string fields = {};
    };

    void recordAppend(Handle handle);
    void recordChange(const DbObject& object);
    void closeObjects();
    static void restore(Database& database, const Image& image);

    /// Null once the transaction has ended.
    Database* database_;
    Transaction* outer_;
    std::vector<OpenHold> opened_;
    std::vector<Image> images_;
    std::unordered_set<Handle> imaged_;
};

}  // namespace qorv
