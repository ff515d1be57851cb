/*
 * Undoes changes by filing back an image that each object gave before its first change. Running
 * transactions form a stack through the database's topTransaction_ and their own outer_. An inner
 * commit hands its images outwards and the outermost one drops them, while an abort plays them
 * back. Objects opened through openInTransaction stay open in opened_ until their transaction
 * ends.
 */
#include "drawing/transaction.h"

#include <utility>

#include "drawing/database.h"

namespace qorv {

Transaction::Transaction(Database& database)
    : database_(&database), outer_(std::exchange(database.topTransaction_, this)) {}

void Transaction::recordAppend(Handle handle) {
    // Marks the object as imaged, so that later changes to it take no image; undoing the append
    // removes it altogether.
    imaged_.insert(handle);
    images_.push_back({.handle = handle});
}

void Transaction::recordChange(const DbObject& object) {
    // A later change finds the handle already present and keeps the older image. The call has to
    // come before the object changes.
    if (!imaged_.insert(object.handle_).second) return;
    FilerWriter filer(FilerType::Copy);
    if (object.dwgOut(filer, kCurrentObjectVersion) != DrawingStatus::Ok) {
        throw DrawingMisuse(std::string(object.isA().name()) + " cannot be filed");
    }
    images_.push_back({object.handle_, true, object.erased_, object.key_, filer.bytes()});
}

// The list is swapped out before it is cleared, so a hold added meanwhile lands in a fresh list
// and is closed by the next round.
void Transaction::closeObjects() {
    // A reactor that hears of a close may open further objects in this transaction.
    while (!opened_.empty()) std::exchange(opened_, {}).clear();
}

void Transaction::commit() {
    if (!database_) return;
    if (database_->topTransaction_ != this) throw DrawingMisuse("an inner transaction is still running");
    // Done while this is still the top transaction, because openInTransaction adds its holds to
    // whichever one is on top.
    closeObjects();
    std::exchange(database_, nullptr)->topTransaction_ = outer_;
    if (!outer_) return;
    for (Image& image : images_) {
        // An image the outer transaction already has is older and wins. If a key was A there and B
        // when the inner one began, aborting the outer one brings back A.
        if (outer_->imaged_.insert(image.handle).second) outer_->images_.push_back(std::move(image));
    }
}

void Transaction::abort() {
    if (!database_) return;
    while (database_->topTransaction_ != this) database_->topTransaction_->abort();
    closeObjects();
    Database& database = *std::exchange(database_, nullptr);
    database.topTransaction_ = outer_;
    // Newest first, so a step is undone before the ones it was built on.
    for (auto image = images_.rbegin(); image != images_.rend(); ++image) {
        if (image->existed) {
            restore(database, *image);
        } else {
            database.unappend(image->handle);
        }
    }
}

void Transaction::restore(Database& database, const Image& image) {
    const OpenHold hold(database.fetch(image.handle), OpenMode::Write);
    DbObject& object = *hold.object();
    object.undoing_ = true;
    FilerReader filer(image.fields, FilerType::Copy, [&](Handle handle) { return database.idOf(handle); });
    // These are the bytes that the object wrote itself a moment ago, and an abort has nobody to report to.
    static_cast<void>(object.dwgIn(filer));

    // The index entry has to go while the object still carries its current key; afterwards the old
    // key is put back and indexed.
    database.unindexKey(object);
    object.key_ = image.key;
    if (object.erased_ != image.erased) {
        object.setErased(image.erased);
    } else if (!object.erased_) {
        database.indexKey(object);
    }
    object.undoing_ = false;
    database.modified_ = true;
}

DrawingStatus openInTransaction(DbObject*& object, ObjectId id, const RuntimeClass& expected, OpenMode mode,
                                OpenErased erased) {
    object = nullptr;
    OpenHold hold(id, expected, mode, erased);
    if (!hold) return hold.status();
    Transaction* transaction = id.database()->topTransaction();
    if (!transaction) return DrawingStatus::InvalidInput;
    // Taken before the hold moves into the transaction. The pointer is good until the transaction
    // closes its objects; on the failing paths it stays null and the local hold ends here.
    object = hold.object();
    transaction->opened_.push_back(std::move(hold));
    return DrawingStatus::Ok;
}

}  // namespace qorv
