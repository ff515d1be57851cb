#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/scope.h"
#include "storage/domain.h"
#include "storage/error.h"

struct sqlite3;

namespace qorv {

/// Holds every row that a connection inserts into a table of the survey database, or updates there, to the domains of
/// its columns (`ValueDomain::takes`), whatever wrote the values: a record, a batch of reals, or SQL that computed
/// them. A value outside its domain is refused before the commit, so that no command stores what its own readers would
/// refuse. Of an updated row only the columns whose values change are looked at. Private to the storage layer:
/// `SqlConnection` owns one, and each statement of the connection that writes asks it after each step.
class WrittenValueCheck : Pinned {
public:
    explicit WrittenValueCheck(sqlite3* database);
    ~WrittenValueCheck();

    /// Learns where the columns of the survey tables lie, which the engine's hook does not tell, unless the layout is
    /// the one learnt last. Runs SQL, so never while a statement of the connection steps.
    void learnLayout();

    /// Throws what the engine's hooks met while a statement stepped: `QorvMgdMeasureOverflow` for the first value
    /// refused since the work that wrote it was undone, or else a failure of the hooks themselves. Either stands until
    /// that work is undone, so that no commit keeps it; outside a transaction it throws once, since the row is kept.
    void throwIfRefused() {
        if (refusal_ || failure_) throwRefusal();
    }
    /// As `throwIfRefused`, for a failure of the hooks alone: after SQL whose values went unchecked.
    void throwIfFailed() {
        if (failure_) throwRefusal();
    }
    /// Keeps `failure`, met inside a step of the engine where nothing may unwind, for `throwIfRefused`.
    void keepFailure(std::exception_ptr failure) noexcept {
        if (!failure_) failure_ = Failure{.failure = std::move(failure), .depth = depth_};
    }
    /// A transaction or a savepoint began, or ended with `committed` or not. The rollback of the work that wrote a
    /// refused value forgets it.
    void entered() { ++depth_; }
    void left(bool committed);

    /// How many rows the check has looked at since the connection opened: a row of a statement whose values were
    /// checked as they were bound is not one of them.
    std::uint64_t rowsLookedAt() const { return rowsLookedAt_; }

    /// Before a statement of the connection that writes steps: one whose values were checked as they were bound
    /// (`checkedAsBound`) has its rows spared, and the engine is then spared the hook and the copy of each row that
    /// it makes for it, unless a trigger of another program writes rows of its own; the hook is back for the next
    /// statement that needs it. Outside a transaction the layout is learnt again where another program changed it,
    /// since nothing kept it out since the last transaction.
    void beforeStep(bool checkedAsBound) {
        if (depth_ == 0) learnLayoutOutsideTransactions();
        // Another program's trigger writes rows whose values no caller bound: the hook stays for them alone.
        const bool spared = checkedAsBound && !hasTriggers_;
        if (spared == hooked_) hook(!spared);
        spareOwnRows_ = checkedAsBound;
    }

    /// While one lives, the rows that statements write are looked at only in `column`, the one whose value the SQL
    /// computes while the others were checked as they were bound; with no column, not at all. Rows that a trigger
    /// writes are looked at whole all the same. Scopes nest, and each restores what was before it.
    class Pause : Pinned {
    public:
        explicit Pause(WrittenValueCheck* check, std::string_view column = {});
        ~Pause();

    private:
        WrittenValueCheck* check_;
        bool wasPaused_ = false;
        std::string_view wasColumn_;
    };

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
        WriteRefusal refusal;
        std::size_t depth = 0;
    };
    /// What went wrong inside a step other than a refused value, and in how many transactions it was met.
    struct Failure {
        std::exception_ptr failure;
        std::size_t depth = 0;
    };

    static void onWrite(void* self, sqlite3* database, int operation, const char* schema, const char* table,
                        long long oldKey, long long newKey) noexcept;
    /// For an update, only the columns whose value changes; `paused`, only the column that the SQL computes.
    void check(const Layout& layout, int operation, long long rowId, bool paused);
    /// Whether another program put a trigger on the survey tables, whose rows no caller checked as it bound them.
    bool hasTriggers() const;
    const Layout* find(const char* table);
    void setPause(bool paused, std::string_view column);
    void hook(bool on);
    /// Where no transaction keeps other programs out, the layout as it is now: one with as many columns as the one
    /// learnt, but in other places, would have each value held to another column's domain, and a trigger added since
    /// would write rows that nothing checks.
    void learnLayoutOutsideTransactions();
    [[noreturn]] void throwRefusal();
    std::int64_t schemaVersion() const;

    sqlite3* database_;
    std::vector<Layout> layouts_;
    const Layout* last_ = nullptr;
    std::int64_t learntVersion_ = -1;
    std::size_t depth_ = 0;
    bool hooked_ = false;
    bool hasTriggers_ = false;
    /// The statement that steps had its values checked as they were bound.
    bool spareOwnRows_ = false;
    bool paused_ = false;
    std::string_view except_;
    /// The layout in which the place of `except_` was found last, and that place; past the last column where none.
    const Layout* exceptLayout_ = nullptr;
    int exceptColumn_ = 0;
    std::uint64_t rowsLookedAt_ = 0;
    std::optional<Refusal> refusal_;
    std::optional<Failure> failure_;
};

}  // namespace qorv
