/*
 * Runs linework over a handful of shots, takes the first figure as a chain that can be edited, and
 * checks the edit itself or what a second engine run makes of it. The tests that run the engine
 * again pass LwPointSync::Skip, so the result rests on the vertices as the test left them. An
 * edited vertex shows up as a star in the text that the tests compare.
 */
#include "linework/chain.h"

#include <gtest/gtest.h>

#include "linework/chain_engine.h"
#include "site.h"
#include "support/near.h"

namespace qorv::test {
namespace {

QorvSvLwChain chainOf(const Site& site) {
    return QorvSvLwChain(runLinework(site).figures.at(0));
}

// The pointer leads into the chain's own list, so the index must be below the vertex count and the
// chain must outlive the result.
const QorvSvLwVertex* vertexAt(const QorvSvLwChain& chain, int index) {
    return &*std::next(chain.vertices().begin(), index);
}

/// The point numbers, with a star on each vertex that an edit marked.
std::string numbersOf(const QorvSvLwChain& chain) {
    std::string text;
    for (const auto& vertex : chain.vertices())
        text += fmt::format("{}{} ", vertex.pointNumber(), vertex.markB() ? "*" : "");
    return text;
}

const Site kFourShots{{0, 0, "A B"}, {1, 0, "A"}, {2, 0, "A"}, {3, 0, "A"}};

TEST(Chain, FinishingAgainGivesTheSameFigure) {
    const Site site{{0, -20, "K B", 1}, {0, -15, "K", 2},   {3, -3, "K CV", kSvUnsetValue},
                    {15, 0, "K", 4},    {20, 0, "K CB", 5}, {26, 3, "K", 6},
                    {30, 9, "K", 7},    {38, 11, "K CE", 8}};
    const QorvSvLwChain finished = chainOf(site);
    QorvSvLwChain chain = chainOf(site);

    // The third shot has no elevation and the finished figure holds vertices that are no shots, so
    // the loop below passes only if the reset undoes both.
    EXPECT_EQ(chain.resetFinishing(), 3U);
    EXPECT_TRUE(chain.isModified());
    auto shot = site.begin();
    for (const QorvSvLwVertex& vertex : chain.vertices()) {
        EXPECT_EQ(vertex.position(), (Point3d{shot->x, shot->y, shot->z}));
        EXPECT_EQ(vertex.bulge(), 0);
        ++shot;
    }

    EXPECT_EQ(QorvSvLwChainEngine(nullptr).runChain(chain, LwPointSync::Skip), LwStatus::Ok);
    EXPECT_FALSE(chain.isModified());
    // Equality is exact, with no tolerance: the second run starts from the same shots and has to
    // arrive at the same numbers.
    EXPECT_TRUE(std::ranges::equal(chain.vertices(), finished.vertices(), [](const auto& a, const auto& b) {
        return a.position() == b.position() && a.bulge() == b.bulge() && a.flags() == b.flags();
    }));
}

TEST(Chain, FollowsPointsThatMoved) {
    QorvSvLwChain chain = chainOf({{0, 0, "K B CB"}, {5, 2, "K"}, {10, 0, "K CE"}, {10, -10, "K EXT5"}});
    // Points 1 and 3 are not found and keep their places. With point 2 at (5, 5) the arc runs
    // through (0, 0), (5, 5) and (10, 0), which puts its centre at (5, 0).
    const LwPointLookup points = [](std::uint32_t number) {
        if (number == 2) return std::optional(Point3d{5, 5, 1});
        return number == 4 ? std::optional(Point3d{11, -10, 0}) : std::nullopt;
    };
    EXPECT_TRUE(chain.syncWithPoints(points));
    // The vertices already stand where the lookup puts them, so a second call reports no change.
    EXPECT_FALSE(chain.syncWithPoints(points));
    EXPECT_EQ(QorvSvLwChainEngine(nullptr).runChain(chain, LwPointSync::Skip), LwStatus::Ok);
    EXPECT_TRUE(isNear(chain.segments().at(0).geometry()->centre(), {5, 0}));
    EXPECT_EQ(chain.lastVertex()->position(), (Point3d{11, -15, 0})) << "the extend moves with its point";
}

TEST(Chain, ReportsABeginCurveOnItsLastVertex) {
    QorvSvLwChain chain = chainOf(kFourShots);
    chain.vertices().back().addCodeFlags(LwCodeFlag::BeginCurve);
    LineworkRecorder recorder;
    EXPECT_EQ(QorvSvLwChainEngine(nullptr).runChain(chain, LwPointSync::Skip, &recorder), LwStatus::Ok);
    EXPECT_EQ(recorder.result.warnings, (std::vector<LineworkWarning>{{LwStatus::NoArcAfterSegment, "A", 4}}));
}

TEST(Chain, MovesAndCopiesVertices) {
    using enum QorvSvLwChain::Direction;
    QorvSvLwChain chain = chainOf(kFourShots);
    // There is no neighbour to change places with at either end, so these two moves neither
    // reorder nor mark anything.
    chain.moveVertex(chain.firstVertex(), Backward);
    chain.moveVertex(chain.lastVertex(), Forward);
    EXPECT_EQ(numbersOf(chain), "1 2 3 4 ");
    chain.moveVertex(vertexAt(chain, 2), Forward);
    EXPECT_EQ(numbersOf(chain), "1 2 4* 3* ");
    // Index 2 now holds point 4, which changes places with 2 and gives 1 4 2 3. The copies
    // inserted next carry the number 0 and a mark.
    chain.moveVertex(vertexAt(chain, 2), Backward);
    chain.insertVertexCopy(chain.firstVertex(), QorvSvLwChain::Where::Before);
    chain.insertVertexCopy(nullptr, QorvSvLwChain::Where::End);
    EXPECT_EQ(numbersOf(chain), "0* 1 4* 2* 3* 0* ");
}

TEST(Chain, TakesBackWhatWasCutOff) {
    // A cut at index 3 removes nothing, so appending an empty vector is covered too.
    for (const int cut : {0, 1, 3}) {
        QorvSvLwChain chain = chainOf(kFourShots);
        const QorvSvLwVertexVector removed = chain.truncateAfter(vertexAt(chain, cut));
        EXPECT_EQ(std::ssize(chain.vertices()), cut + 1);
        chain.appendVertices(removed);
        EXPECT_EQ(numbersOf(chain), "1 2 3 4 ");
    }
}

TEST(Chain, SelectsOneVertexAtATime) {
    QorvSvLwChain chain = chainOf(kFourShots);
    EXPECT_TRUE(chain.setSelection(1, true));
    EXPECT_TRUE(chain.setSelection(2, true));
    EXPECT_EQ(chain.selectedIndices(), std::vector<std::size_t>{2});
    // Index 9 lies past the four vertices. The call still drops the selection of vertex 2, which
    // leaves clearSelection nothing to do.
    EXPECT_TRUE(chain.setSelection(9, true));
    EXPECT_FALSE(chain.clearSelection());
}

}  // namespace
}  // namespace qorv::test
