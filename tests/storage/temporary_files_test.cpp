#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "storage/connection.h"
#include "storage/data_source.h"
#include "support/temp_folder.h"

// A writer keeps the engine's temporary files in memory: the journals that undo its savepoints, and the tables that a
// query builds for itself. What they hold must undo each savepoint exactly, however many blocks of memory it spans.

namespace qorv::test {
namespace {

/// The system's files, which count the temporary files that the engine opens: those it gives no name.
struct CountedFiles {
    sqlite3_vfs layer{};
    sqlite3_vfs* system = nullptr;
    int temporaryOpens = 0;

    static CountedFiles& get() {
        static CountedFiles files;
        return files;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        if (!name) ++get().temporaryOpens;
        return get().system->xOpen(get().system, name, file, flags, outFlags);
    }

    /// Made the default before any database opens, so that the program's own layer lies over it.
    static bool install() {
        CountedFiles& files = get();
        files.system = sqlite3_vfs_find(nullptr);
        files.layer = *files.system;
        files.layer.zName = "counted-files";
        files.layer.xOpen = open;
        files.layer.pNext = nullptr;
        return sqlite3_vfs_register(&files.layer, 1) == SQLITE_OK;
    }
};

const bool installed = CountedFiles::install();

class TemporaryFiles : public testing::Test {
protected:
    TemporaryFiles() {
        EXPECT_TRUE(installed);
        EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(db.getDatabasePath()) && db.connect());
        // Rows of a page each, with text that can be told apart from any other row's, which a query can sort.
        db.getConnection()->executeScript(
            "CREATE TABLE T (Id INTEGER PRIMARY KEY, Text TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<600) "
            "INSERT INTO T SELECT i, printf('%.3000c%d', 'a', i) FROM n;");
        CountedFiles::get().temporaryOpens = 0;
    }

    /// Each row's text given a new end, `mark` and the row's id backwards.
    void rewrite(const std::string& mark) {
        db.executeStatement("UPDATE T SET Text=substr(Text,1,3000)||?||(600-Id)", mark);
    }

    std::vector<std::string> texts() const { return db.queryColumn<std::string>("SELECT Text FROM T ORDER BY Id"); }

    TempFolder folder;
    QorvSvDataSource db{folder / "temporary.sqlite"};
};

TEST_F(TemporaryFiles, NestedSavepointsUndoExactlyWhatEachChangedAfterTheOuterWorkChangedTheSamePages) {
    SqlTransaction run = db.beginTransaction();
    rewrite("run");
    const std::vector<std::string> afterRun = texts();
    {
        // Every page that the run changed, the command changes again: its journal holds them all, many blocks of it.
        SqlTransaction command = db.beginTransaction();
        rewrite("command");
        const std::vector<std::string> afterCommand = texts();
        for (int record = 0; record < 3; ++record) {
            const SqlTransaction saved = db.beginTransaction();
            rewrite("record" + std::to_string(record));
            ASSERT_NE(texts(), afterCommand);
        }
        EXPECT_EQ(texts(), afterCommand);
        {
            SqlTransaction kept = db.beginTransaction();
            rewrite("kept");
            kept.commit();
        }
        EXPECT_NE(texts(), afterCommand);
    }
    EXPECT_EQ(texts(), afterRun);
    // A table that a query builds for itself, larger than the engine keeps in its cache.
    EXPECT_EQ(
        db.queryValue<int>("SELECT count(*) FROM (SELECT DISTINCT Text||Id, Id FROM T UNION SELECT Text, 0 FROM T)"),
        1200);
    run.commit();
    EXPECT_EQ(CountedFiles::get().temporaryOpens, 0);
    EXPECT_EQ(db.queryValue<std::string>("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace qorv::test
