/*
 * Drives a minimal stored record through a project's writing, loading, event, change log and cache
 * code. `Sample` maps its members to one table, and `store()` leaves rows behind that tests load
 * again, through further objects or through a cache. Several tests then change rows or tables by
 * plain SQL, which objects in memory do not learn of until something makes them read again.
 */
#include "base/flags.h"
#include "figures/figure.h"
#include "project/record_cache.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "settings/project_settings.h"
#include "support/project_fixture.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The least record that there can be, on the table of point groups.
class Sample : public QorvSvDataObject {
public:
    enum class Flag { Primary = 4 };

    explicit Sample(QorvSvProject* project) : QorvSvDataObject(project) {}

    const TableDefinition& table() const override { return SvDb::PointGroup; }
    void rename(std::string_view text) { change(name, text); }

    // One call serves new and stored records alike: when the update finds no row it returns false,
    // and only then is an id taken and the row inserted. The revision is raised ahead of either
    // statement.
    QorvSvStatus commit() override {
        return getOwner()->transact([&] {
            setRevision(getRevision() + 1);
            if (!updateInTable()) {
                setId(getOwner()->newObjectId());
                insertIntoTable();
            }
            setModified();
        });
    }

    QorvSvStatus erase() override {
        return getOwner()->transact([&] {
            if (deleteFromTable()) notifyErased();
        });
    }

    std::string name;
    std::string description;
    RecordId importEventId = 0;
    std::int32_t processOrder = -1;
    Flags<Flag> flags;

private:
    void mapColumns(ColumnMap& column) override {
        column.flag("ImportEventPrimary", flags, Flag::Primary);
        column("Name", name);
        // The setter adds a full stop, which shows that loading goes through it while writing
        // takes the member as it is: "Lot" is stored and comes back as "Lot.".
        column.property("Description", description, [&](std::string text) { description = text + "."; });
        column("ImportEventId", importEventId);
        column("ProcessOrder", processOrder);
    }
};

using SampleCache = QorvSvDataObjectCacheT<Sample, SvDb::PointGroup>;

class Records : public ProjectTest {
protected:
    RecordId store(std::string_view name) {
        Sample sample(&project);
        sample.rename(name);
        EXPECT_OK(sample.commit());
        return sample.getId();
    }
};

TEST_F(Records, OneListOfColumnsWritesAndReads) {
    Sample written(&project);
    written.name = "O'Brien’s";
    written.description = "Lot";
    // Above 2,147,483,647, so an id squeezed into a signed 32-bit integer on either way would come
    // back changed.
    written.importEventId = 4'000'000'000;
    written.flags.set(Sample::Flag::Primary);
    ASSERT_OK(written.commit());
    reopen();

    Sample read(&project);
    ASSERT_TRUE(read.loadById(written.getId()));
    EXPECT_EQ(read.name, "O'Brien’s");
    EXPECT_EQ(read.description, "Lot.");
    EXPECT_EQ(read.importEventId, 4'000'000'000);
    EXPECT_EQ(read.processOrder, -1);
    EXPECT_TRUE(read.flags.has(Sample::Flag::Primary));
    EXPECT_TRUE(read.isStored());
    EXPECT_THAT(project.readFields(SvDb::PointGroup, read.getId()),
                testing::Contains(SqlField{"ProcessOrder", std::int64_t{-1}}));
    EXPECT_FALSE(read.loadById(999));
}

TEST_F(Records, AnnounceWritesErasuresAndChangesByOthers) {
    const RecordId id = store("a");
    Sample watcher(&project);
    Sample writer(&project);
    EventLog watched(watcher);
    EventLog written(writer);
    ASSERT_TRUE(watcher.loadById(id) && writer.loadById(id));
    EXPECT_THAT(watched.take(), IsEmpty());

    writer.rename("a");
    EXPECT_FALSE(writer.isDirty());
    writer.rename("b");
    EXPECT_TRUE(writer.isDirty());
    ASSERT_OK(writer.commit());
    EXPECT_FALSE(writer.isDirty());
    ASSERT_OK(watcher.reload());
    EXPECT_THAT(watched.take(), ElementsAre(0));

    ASSERT_OK(writer.erase());
    // This log has not been emptied since it was set up, so it also shows that loading and
    // renaming announce nothing: 1 comes from the commit and 2 from the erasure.
    EXPECT_THAT(written.take(), ElementsAre(1, 2));
    EXPECT_EQ(watcher.reload(), QorvSvStatus::DatabaseError);
}

TEST_F(Records, TheLogGetsNewRowsAndRealChanges) {
    constexpr ResourceText kWrite{0, "Write %1"};
    project.getSettings()->setLoggingEnabled(true);
    ASSERT_OK(project.getSettings()->save());
    Sample sample(&project);
    int count = 0;
    for (const char* name : {"Oak", "Oak", "Elm"}) {
        // Set up before the rename, since the third entry needs the old value "Oak" after the
        // commit has already stored "Elm".
        const RecordChangeLog log(sample, kPointFieldFormatter);
        sample.rename(name);
        ASSERT_OK(sample.commit());
        // The count goes up on each pass. The second commits "Oak" over "Oak", so number 2 is used
        // up without an entry, although the commit raised the revision.
        log.write(LogSource::Group, kWrite, ++count);
    }
    project.close();

    const std::string log = readFile(folder / "Site/Site.log").value();
    EXPECT_THAT(log, testing::ContainsRegex(R"(Write 1.*"Name" value="Oak".*Write 3.*oldvalue="Oak" newvalue="Elm")"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("Write 2")));
}

TEST_F(Records, AnArrayKeepsItsObjectsAndIsReadAgainAfterAFailure) {
    project.executeStatement("INSERT INTO Figure (Id,Name) VALUES (1,'c'),(2,'B'),(3,'a')");
    const QorvSvFigureArray& figures = *project.getFigures().value;
    ASSERT_EQ(figures.size(), 3);
    const Ref<QorvSvFigure> kept = figures[2];
    EventLog events(project.getOriginator(ProjectTopic::Figures));
    EXPECT_TRUE(project.getFigures(Reload::Yes));
    project.executeStatement("DELETE FROM Figure WHERE Id=2");
    EXPECT_EQ(project.getFigures().value->size(), 3);
    EXPECT_THAT(events.take(), IsEmpty());

    EXPECT_TRUE(project.getFigures(Reload::Yes));
    // `figures` still refers to the same array after the reload, and the surviving row keeps its
    // object instead of getting a new one.
    EXPECT_THAT(figures, ElementsAre(testing::_, kept));
    EXPECT_THAT(events.take(), ElementsAre(3));

    project.getConnection()->executeScript("ALTER TABLE Figure RENAME TO Hidden");
    EXPECT_EQ(project.getFigures(Reload::Yes).status, QorvSvStatus::DatabaseError);
    takeStorageFailure();
    project.getConnection()->executeScript("ALTER TABLE Hidden RENAME TO Figure");
    EXPECT_EQ(project.getFigures().value->size(), 2);
}

TEST_F(Records, CacheSharesOneObjectPerRow) {
    const RecordId a = store("a");
    const RecordId b = store("b");
    SampleCache cache(&project);
    EXPECT_FALSE(cache.getObject(0) || cache.getObject(999) || cache.findCached(a));
    EXPECT_EQ(cache.size(), 0);

    const Ref<Sample> first = cache.getObject(a);
    cache.getObject(b);
    project.executeStatement("UPDATE PointGroup SET Name='changed'");
    EXPECT_EQ(cache.getObject(a), first);
    EXPECT_EQ(first->name, "a");
    EXPECT_THAT(cache.getCachedIds(), ElementsAre(a, b));
    cache.reloadAll();
    EXPECT_EQ(first->name, "changed");

    SampleCache other(&project);
    // An object belongs to one cache at a time, so `first` is refused until `clear()` lets go of
    // it. The next call fails because the cache already has an object for `b`.
    EXPECT_FALSE(other.addObject(a, first));
    EXPECT_FALSE(cache.addObject(b, makeRef<Sample>(&project)));
    EXPECT_THAT(cache.getCachedIds(), ElementsAre(b, a));
    cache.clear();
    EXPECT_EQ(first->getOwningCache(), nullptr);
    EXPECT_TRUE(other.addObject(a, first));
}

TEST_F(Records, CacheDropsOnlyWhatIsUnusedCleanAndUnlocked) {
    std::vector<RecordId> ids;
    for (int i = 0; i < 20; ++i) ids.push_back(store("x"));
    SampleCache cache(&project, 3);
    const Ref<Sample> held = cache.getObject(ids[0]);
    // The returned reference ends with this statement, so only the unsaved name keeps the object
    // in the cache. Were it dropped, a later request would load "x" again.
    cache.getObject(ids[1])->rename("unsaved");
    for (std::size_t i = 2; i < ids.size(); ++i) cache.getObject(ids[i]);
    EXPECT_LE(cache.size(), 6);
    {
        const QorvSvObjectCacheLock outer(&cache, project.getConnection());
        {
            const QorvSvObjectCacheLock inner(&cache);
            for (const RecordId id : ids) cache.getObject(id);
        }
        // Neither call shrinks the cache while a lock stands, and the end of the inner lock does
        // not lift the outer one: all 20 objects are still there.
        cache.remove(held.get());
        cache.trimUnused();
        EXPECT_EQ(cache.size(), ids.size());
        EXPECT_EQ(cache.getConnection(), project.getConnection());
    }
    EXPECT_EQ(cache.getConnection(), nullptr);
    // The end of the outer lock lets the other 18 go. What is left is the unsaved object and the
    // one in use.
    EXPECT_THAT(cache.getCachedIds(), ElementsAre(ids[1], ids[0]));
    EXPECT_EQ(cache.findCached(ids[1])->name, "unsaved");
}

}  // namespace
}  // namespace qorv::test
