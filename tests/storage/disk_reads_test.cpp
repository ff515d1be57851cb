#include "storage/disk_reads.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "storage/connection.h"
#include "storage/data_source.h"
#include "storage/error.h"
#include "support/temp_folder.h"

// A read that the disk fails is told as the disk's, of the file that it failed, on the connection that met it alone. A
// writer keeps the engine's temporary files off the disk: the journals that undo its savepoints, and the tables that a
// query builds for itself. What they hold undoes each savepoint exactly, however many blocks of memory it spans.

namespace qorv::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The system's files, whose reads of the file named `failing` fail as a failing disk's do while it is set, and which
/// count the temporary files that the engine opens: those it gives no name.
struct FailingDisk {
    sqlite3_vfs layer{};
    sqlite3_vfs* system = nullptr;
    sqlite3_io_methods methods{};
    const sqlite3_io_methods* systemMethods = nullptr;
    std::string failing;
    int temporaryOpens = 0;

    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const char* name;
    };

    static FailingDisk& get() {
        static FailingDisk disk;
        return disk;
    }

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
        const char* name = reinterpret_cast<File*>(file)->name;
        if (name && !get().failing.empty() && std::string_view(name).ends_with(get().failing)) {
            errno = EIO;
            return SQLITE_IOERR_READ;
        }
        return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* opened = reinterpret_cast<File*>(file);
        opened->real = reinterpret_cast<sqlite3_file*>(opened + 1);
        opened->base.pMethods = nullptr;
        opened->name = flags & SQLITE_OPEN_MAIN_DB ? name : nullptr;
        if (!name) ++get().temporaryOpens;
        const int result = get().system->xOpen(get().system, name, opened->real, flags, outFlags);
        if (!opened->real->pMethods) return result;
        // Every other call goes to the system's file, which the engine is handed in its place.
        FailingDisk& disk = get();
        if (!disk.systemMethods) {
            disk.systemMethods = opened->real->pMethods;
            disk.methods = *disk.systemMethods;
            disk.methods.xRead = read;
            disk.methods.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            forward(disk.methods);
        }
        opened->base.pMethods = &disk.methods;
        return result;
    }

    /// The methods other than reading and closing, which reach the system's file under this one.
    static void forward(sqlite3_io_methods& m) {
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xWrite(real(f), b, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
        m.xSync = [](sqlite3_file* f, int s) { return real(f)->pMethods->xSync(real(f), s); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); };
        m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return real(f)->pMethods->xCheckReservedLock(real(f), r);
        };
        m.xFileControl = [](sqlite3_file* f, int o, void* a) { return real(f)->pMethods->xFileControl(real(f), o, a); };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
        // No shared memory and no mapped reads: every read passes through `read`.
        m.iVersion = 1;
        m.xShmMap = nullptr;
        m.xShmLock = nullptr;
        m.xShmBarrier = nullptr;
        m.xShmUnmap = nullptr;
        m.xFetch = nullptr;
        m.xUnfetch = nullptr;
    }

    /// Made the default before any database opens, so that the program's own layer lies over it.
    static bool install() {
        FailingDisk& disk = get();
        disk.system = sqlite3_vfs_find(nullptr);
        disk.layer = *disk.system;
        disk.layer.zName = "failing-disk";
        disk.layer.szOsFile = static_cast<int>(sizeof(File)) + disk.system->szOsFile;
        disk.layer.xOpen = open;
        disk.layer.pNext = nullptr;
        return sqlite3_vfs_register(&disk.layer, 1) == SQLITE_OK;
    }
};

const bool installed = FailingDisk::install();

class DiskReads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installed);
        FailingDisk::get().failing.clear();
    }
    void TearDown() override { FailingDisk::get().failing.clear(); }

    std::shared_ptr<SqlConnection> database(const std::string& name) {
        const Path file = folder / name;
        EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(file));
        auto connection = std::make_shared<SqlConnection>(file, SqlConnection::Access::ReadWrite);
        connection->executeScript("CREATE TABLE T(x); INSERT INTO T VALUES (1);");
        return connection;
    }

    /// What a count of the rows of `connection` throws, or nothing.
    static std::optional<QorvMgdSQLiteException> countFails(SqlConnection& connection) {
        try {
            static_cast<void>(connection.prepare("SELECT count(*) FROM T").queryValue<int>());
        } catch (const QorvMgdSQLiteException& failure) {
            return failure;
        }
        return std::nullopt;
    }

    TempFolder folder;
};

TEST_F(DiskReads, AFailedReadIsToldAsTheDisksOfItsFileOnItsConnectionAlone) {
    const std::shared_ptr<SqlConnection> first = database("first.sqlite");
    const std::shared_ptr<SqlConnection> second = database("second.sqlite");

    FailingDisk::get().failing = "first.sqlite";
    const std::optional<QorvMgdSQLiteException> failed = countFails(*first);
    FailingDisk::get().failing.clear();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->getCode(), SqlError::DiskFailed);
    EXPECT_EQ(std::string(failed->what()),
              "the disk failed to read " + (folder / "first.sqlite").string() + ": input/output error");

    // The other file is damaged: that is what it is told as, whatever the first met before.
    {
        std::fstream file(folder / "second.sqlite", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file << "no database at all, but the same size";
    }
    const std::optional<QorvMgdSQLiteException> damaged = countFails(*second);
    ASSERT_TRUE(damaged);
    EXPECT_NE(damaged->getCode(), SqlError::DiskFailed);
    EXPECT_THAT(damaged->what(), Not(HasSubstr("disk failed")));
}

class TemporaryFiles : public testing::Test {
protected:
    TemporaryFiles() {
        EXPECT_TRUE(installed);
        FailingDisk::get().failing.clear();
        EXPECT_TRUE(QorvSvDataSource::createDatabaseFile(db.getDatabasePath()) && db.connect());
        // Rows of a page each, with text that can be told apart from any other row's, which a query can sort.
        db.getConnection()->executeScript(
            "CREATE TABLE T (Id INTEGER PRIMARY KEY, Text TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<600) "
            "INSERT INTO T SELECT i, printf('%.3000c%d', 'a', i) FROM n;");
        FailingDisk::get().temporaryOpens = 0;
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
        const SqlTransaction command = db.beginTransaction();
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
    EXPECT_EQ(FailingDisk::get().temporaryOpens, 0);
    EXPECT_EQ(db.queryValue<std::string>("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace qorv::test
