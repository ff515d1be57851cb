#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/scope.h"
#include "storage/domain.h"

struct sqlite3;

namespace qorv {

/// Holds every row that a connection inserts into a table of the survey database, or updates there, to the domains of
/// its columns, whatever wrote the values: a record, a batch of reals, or SQL that computed them. A value outside its
/// domain is refused before the commit, so that no command stores what its own readers would refuse. Private to the
/// storage layer: `SqlConnection` owns one, and each statement of the connection that writes asks it after each step.
class WrittenValueCheck : Pinned {
public:
    explicit WrittenValueCheck(sqlite3* database);
    ~WrittenValueCheck();

    /// Learns where the columns of the survey tables lie, which the engine's hook does not tell, unless the layout is
    /// the one learnt last. Runs SQL, so never while a statement of the connection steps.
    void learnLayout();

    /// Throws `QorvMgdMeasureOverflow` for the first value refused since the work that wrote it was undone. Outside a
    /// transaction it throws once, since the row is kept already.
    void throwIfRefused() {
        if (refusal_) throwRefusal();
    }
    /// A transaction or a savepoint began, or ended with `committed` or not. The rollback of the work that wrote a
    /// refused value forgets it.
    void entered() { ++depth_; }
    void left(bool committed);
    /// While paused, rows are written as they come, but for the column named `except`: one whose value the SQL
    /// computes while the others were checked as they were bound.
    void pause(bool paused, std::string_view except = {}) {
        paused_ = paused;
        except_ = paused ? except : std::string_view();
        exceptLayout_ = nullptr;
    }

private:
    struct Layout {
        std::string table;
        /// By the column's place in the table as it is; null where a column keeps any value, or has no domain.
        std::vector<const ValueDomain*> domains;
        std::vector<std::string> columns;
        /// The place of `Id`, or -1.
        int idColumn = -1;
    };
    struct Refusal {
        std::string table;
        std::string column;
        std::string value;
        double number = 0;
        std::string id;
        std::string outside;
        std::size_t depth = 0;
    };

    static void onWrite(void* self, sqlite3* database, int operation, const char* schema, const char* table,
                        long long oldKey, long long newKey);
    /// For an update, only the columns whose value changes.
    void check(const Layout& layout, long long rowId, bool isUpdate);
    const Layout* find(const char* table);
    [[noreturn]] void throwRefusal();
    std::int64_t schemaVersion() const;

    sqlite3* database_;
    std::vector<Layout> layouts_;
    const Layout* last_ = nullptr;
    std::int64_t learntVersion_ = -1;
    std::size_t depth_ = 0;
    bool paused_ = false;
    std::string_view except_;
    /// The layout in which the place of `except_` was found last, and that place; past the last column where none.
    const Layout* exceptLayout_ = nullptr;
    int exceptColumn_ = 0;
    std::optional<Refusal> refusal_;
};

}  // namespace qorv
