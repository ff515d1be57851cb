#pragma once

#include "base/scope.h"

namespace qorv {

/// What the work on a thread reads records for. It decides what a stored value that its reader refuses does: one
/// outside the domain of its column, none of its choices, or one that its member cannot hold.
enum class RecordReading {
    /// To compute on them: such a value throws `QorvMgdStoredValueRefused`.
    Checked,
    /// To list them: as `Checked`, and a listing leaves out the record that holds one and names it.
    Listing,
    /// To delete them, which nothing computes on, so that an odd value never keeps a record. A value outside its
    /// column's domain or its choices is read as it is stored. One that its member cannot hold, or that is no value
    /// of its column's kind, such as a text that is no number, is never handed back as another: the statement throws
    /// for it, and a `ColumnMap` leaves the member as it was and says so (`leftValuesUnread`). A key that cannot be
    /// read throws all the same. A record read so is never written back whole.
    Deleting,
};

/// While one lives, the work on its thread reads records for `reading`; the one before comes back when it ends.
class RecordReadingScope : Pinned {
public:
    explicit RecordReadingScope(RecordReading reading);
    ~RecordReadingScope();

private:
    RecordReading outer_;
};

/// What the work on this thread reads records for; `Checked` outside every `RecordReadingScope`.
RecordReading recordReading();

/// Whether a value outside its column's domain or its choices is refused.
inline bool areStoredValuesChecked() {
    return recordReading() != RecordReading::Deleting;
}

}  // namespace qorv
