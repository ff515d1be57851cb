/*
 * Exercises the drawing database in memory: class lookup, opening and erasing objects, child keys,
 * nested transactions, reactors, teardown and cloning. Objects are held by id and opened for
 * reading or writing, and failures come back as a status while misuse of an open object throws.
 * The tests with the fixture share its drawing and its registered Fence class, and tell fences
 * apart by their heights. The last test needs no drawing and reads back what a filer has just
 * written.
 */
#include <gmock/gmock.h>

#include "drawing/cloning.h"
#include "drawing/dxf_filer.h"
#include "drawing/layers.h"
#include "drawing/reactors.h"
#include "drawing/transaction.h"
#include "fence.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;

// Turns each notice into text such as "erased 2", using the height at the moment the notice
// arrives. The cast is dereferenced unchecked, so only fences may be appended or erased while this
// is attached.
struct Recorder : DatabaseReactor {
    void note(std::string_view what, DbObject& object) {
        events.push_back(fmt::format("{} {}", what, Fence::cast(&object)->height));
    }
    void onAppended(Database&, DbObject& object) override { note("appended", object); }
    void onUnappended(Database&, DbObject& object) override { note("unappended", object); }
    // The same notice serves both directions: erasing is false when an erased object returns, be
    // it by hand or by an abort.
    void onErased(Database&, DbObject& object, bool erasing) override { note(erasing ? "erased" : "back", object); }

    std::vector<std::string> events;
};

TEST_F(DrawingTest, ClassesAreFoundByNameAndExtensionsAreInherited) {
    EXPECT_TRUE(findClass("Fence")->create()->isKindOf(Entity::desc()));
    // The fixture has already registered a class called "Fence", so a second description under
    // that name must be turned away.
    const RuntimeClass impostor({.name = "Fence"}, nullptr, nullptr);
    EXPECT_THROW(registerClass(impostor), DrawingMisuse);

    setProtocolExtension(Entity::desc(), Layer::desc(), std::make_unique<Layer>());
    EXPECT_NE(findProtocolExtension(Fence::desc(), Layer::desc()), nullptr);
    // A null extension removes the entry. The table belongs to the classes and not to the drawing,
    // so an entry left here would still be there for later tests.
    setProtocolExtension(Entity::desc(), Layer::desc(), nullptr);
    EXPECT_EQ(findProtocolExtension(Fence::desc(), Layer::desc()), nullptr);
}

TEST_F(DrawingTest, AnOpenSaysWhyItFailedAndGuardsChanges) {
    const ObjectId id = addFence(1);
    // Three different failures: an id that refers to nothing, a handle that this drawing never
    // gave out, and a live object of another class.
    EXPECT_EQ(Fence::open({}).status(), DrawingStatus::NullId);
    EXPECT_EQ(Fence::open(drawing.idOf(999)).status(), DrawingStatus::UnknownId);
    EXPECT_EQ(Layer::open(id).status(), DrawingStatus::WrongClass);

    // Opened for reading, the default, so the setter's write check throws before the height
    // changes.
    auto fence = Fence::open(id);
    EXPECT_THROW(fence->setHeight(2), DrawingMisuse);
    drawing.setReadOnly(true);
    // A refused upgrade leaves the object open for reading, which is why the same variable can try
    // again once the drawing is writable.
    EXPECT_EQ(fence.upgradeOpen(), DrawingStatus::ReadOnly);
    EXPECT_EQ(drawing.appendEntity(std::make_unique<Fence>()).status(), DrawingStatus::ReadOnly);
    drawing.setReadOnly(false);
    ASSERT_EQ(fence.upgradeOpen(), DrawingStatus::Ok);
    EXPECT_EQ(fence->erase(), DrawingStatus::Ok);
    // Erasing only marks the object. It can still be opened by a caller that asks for erased ones.
    EXPECT_EQ(Fence::open(id).status(), DrawingStatus::Erased);
    EXPECT_TRUE(Fence::open(id, OpenMode::Read, OpenErased::Yes));
}

TEST_F(DrawingTest, AKeyBelongsToOneLiveChild) {
    const ObjectId first = addFence(1, ObjectKey::named("North"));
    const ObjectId owner = drawing.modelSpaceId();
    // Keys made from names match whatever their case, both in a lookup and in the check for
    // duplicates below.
    EXPECT_EQ(drawing.findChild(owner, ObjectKey::named("NORTH")), first);
    EXPECT_EQ(drawing.append(std::make_unique<Fence>(), owner, ObjectKey::named("north")).status(),
              DrawingStatus::DuplicateKey);

    // Erasing frees the key, so the second fence can take it. Bringing the first one back must
    // then fail, or two live children would share "North".
    ASSERT_EQ(eraseObject(first), DrawingStatus::Ok);
    const ObjectId second = addFence(2, ObjectKey::named("North"));
    EXPECT_EQ(Fence::open(first, OpenMode::Write, OpenErased::Yes)->erase(false), DrawingStatus::DuplicateKey);
    // Changing the key moves the child's entry: it is found under 0 from now on, and its old name
    // leads nowhere.
    EXPECT_EQ(Fence::open(second, OpenMode::Write)->setKey(ObjectKey(0)), DrawingStatus::Ok);
    EXPECT_EQ(drawing.findChild(owner, ObjectKey(0)), second);
    EXPECT_FALSE(drawing.findChild(owner, ObjectKey::named("North")));
}

TEST_F(DrawingTest, AnAbortUndoesInnerCommitsAndTellsTheReactors) {
    const ObjectId changed = addFence(1);
    const ObjectId erased = addFence(2, ObjectKey(7));
    Recorder recorder;
    drawing.addReactor(recorder);
    {
        // Never committed, so its destructor undoes everything since this line, including what the
        // inner transactions did.
        Transaction outer(drawing);
        Fence* fence = nullptr;
        ASSERT_EQ(Fence::getFromTransaction(fence, changed, OpenMode::Write), DrawingStatus::Ok);
        fence->setHeight(10);
        {
            // Ends without a commit as well, which takes the height back from 20 to 10 and leaves
            // the outer change in place.
            Transaction dropped(drawing);
            fence->setHeight(20);
        }
        Transaction kept(drawing);
        ASSERT_EQ(eraseObject(erased), DrawingStatus::Ok);
        // Takes the key that the erase has just freed. The abort has to work backwards for this
        // reason: fence 3 must give up key 7 before fence 2 can return to it, as the order of the
        // last two events shows.
        addFence(3, ObjectKey(7));
        kept.commit();
        EXPECT_THAT(heightsIn(drawing), ElementsAre(10, 3));
    }
    drawing.removeReactor(recorder);
    EXPECT_THAT(heightsIn(drawing), ElementsAre(1, 2));
    EXPECT_EQ(drawing.findChild(drawing.modelSpaceId(), ObjectKey(7)), erased);
    // "appended 3" shows that the notice waited for the height to be set.
    EXPECT_THAT(recorder.events, ElementsAre("erased 2", "appended 3", "unappended 3", "back 2"));
}

TEST_F(DrawingTest, ReactorsMayEraseEachOtherAndLeaveWhileNotified) {
    struct Link : ObjectReactor {
        void erased(DbObject& object, bool) override {
            object.removeReactor(*this);
            // Erasing from inside the notice nests the calls. Erasing a notifies, which erases b,
            // which notifies and tries a again. That innermost try ends first and records Erased,
            // and only then does the erase of b record Ok.
            statuses.push_back(eraseObject(object.objectId() == a ? b : a));
        }
        ObjectId a, b;
        std::vector<DrawingStatus> statuses;
    } link;
    link.a = addFence(1);
    link.b = addFence(2);
    for (const ObjectId id : {link.a, link.b}) Fence::open(id)->addReactor(link);

    ASSERT_EQ(eraseObject(link.a), DrawingStatus::Ok);
    EXPECT_THAT(link.statuses, ElementsAre(DrawingStatus::Erased, DrawingStatus::Ok));
}

TEST_F(DrawingTest, IdsOpensAndTheWorkingDrawingSurviveTheirDatabase) {
    struct : ObjectReactor {
        // The goodbye comes while the database is being destroyed. Its other objects must still
        // open at that point, so that a reactor can follow the pointers of the one that goes.
        void goodbye(DbObject& object) override {
            couldOpenOthers = bool(Layer::open(Fence::cast(&object)->layerId()));
        }
        bool couldOpenOthers = false;
    } reactor;
    auto doomed = std::make_unique<Database>();
    setWorkingDatabase(doomed.get());
    const auto fence = doomed->appendEntity(std::make_unique<Fence>());
    fence->addReactor(reactor);
    const ObjectId id = fence.id();
    const Transaction unfinished(*doomed);
    // The open fence, its id and the unfinished transaction all outlive the database here. Their
    // destructors run at the end of the test and must cope with its absence.
    doomed.reset();

    EXPECT_TRUE(reactor.couldOpenOthers);
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(fence->database(), nullptr);
    // The working drawing was the destroyed one, so this must yield another drawing, complete with
    // its layer "0".
    EXPECT_TRUE(findLayer(workingDatabase(), "0"));
}

TEST_F(DrawingTest, CloningKeepsPointersAtHomeAndTakesTheirTargetsAbroad) {
    const ObjectId neighbour = addFence(1);
    const ObjectId original = addFence(2);
    {
        const auto fence = Fence::open(original, OpenMode::Write);
        fence->neighbour = neighbour;
        fence->setLayer("Fences");
        // The layer can be opened straight after setLayer, although nothing here added a layer of
        // that name before.
        Layer::open(fence->layerId(), OpenMode::Write)->setColor(Color::Green);
    }

    IdMap home;
    // Within one drawing the neighbour is not copied: heights 1, 2 and 2 are the neighbour, the
    // original and its copy, and both of the latter point to the same neighbour.
    ASSERT_EQ(deepClone(original, home), DrawingStatus::Ok);
    EXPECT_THAT(heightsIn(drawing), ElementsAre(1, 2, 2));
    EXPECT_EQ(Fence::open(home.copyOf(original))->neighbour, neighbour);

    Database target;
    IdMap abroad;
    // Into another drawing the neighbour must come along, since a pointer back to the source would
    // leave the target. It follows the fence that needs it, hence 2 before 1.
    ASSERT_EQ(wblockClone(original, target, abroad), DrawingStatus::Ok);
    EXPECT_THAT(heightsIn(target), ElementsAre(2, 1));
    EXPECT_EQ(Fence::open(abroad.copyOf(original))->neighbour, abroad.copyOf(neighbour));
    EXPECT_EQ(Layer::open(findLayer(target, "FENCES"))->color(), Color::Green);
    // The target's own layer and the copied "Fences", with nothing doubled.
    EXPECT_EQ(target.childrenOf(target.layerTableId()).size(), 2U);
}

TEST(DxfFiler, AWrongSubclassMarkerIsLeftForTheNextRead) {
    DxfFiler filer(DxfFilerType::Bag);
    filer.writeSubclass("Fence");
    // A marker that does not match stays unread, so the next call can still find "Fence". Only the
    // match consumes it, after which no item is left.
    EXPECT_FALSE(filer.atSubclassData("Wall"));
    EXPECT_TRUE(filer.atSubclassData("Fence"));
    EXPECT_EQ(filer.readItem(), nullptr);
}

}  // namespace
}  // namespace qorv::test
