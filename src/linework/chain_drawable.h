#pragma once

#include <cstdint>
#include <vector>

#include "drawing/transients.h"

namespace qorv {

class QorvSvLwChain;
class QorvSvLwChainDrawable;

using QorvSvLwChainDrawableArray = std::vector<QorvSvLwChainDrawable*>;

/// Shows a chain over the working drawing while it is edited: wide legs with arrowheads, a square at its start and a
/// circle round each selected vertex. The chain makes and owns it; see `QorvSvLwChain::showDrawable`.
class QorvSvLwChainDrawable final : public WithRuntimeClass<QorvSvLwChainDrawable, Drawable> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvSvLwChainDrawable"};

    enum class LegWidth { Normal, Wide };

    QorvSvLwChainDrawable(const QorvSvLwChain& chain, std::uint32_t viewportNumber);
    ~QorvSvLwChainDrawable() override;

    /// All that exist, oldest first. Before a drawing goes, its host takes it from them by `setDatabase`.
    static const QorvSvLwChainDrawableArray& all() { return live(); }

    /// Draws the chain anew, as it is now.
    void update();
    void show();
    void hide();

    Database* database() const { return database_; }
    /// Null withdraws it at once; it appears in another drawing with the next `update`.
    void setDatabase(Database* database);

    void subViewportDraw(Overlay& overlay) const override;
    void drawLeg(Overlay& overlay, const PathSegment& leg, LegWidth width = LegWidth::Normal) const;
    /// From the current project's coordinates to those of the working drawing; an unset elevation becomes 0.
    static Point3d toDrawingUnits(Point3d position);

private:
    static QorvSvLwChainDrawableArray& live();

    void drawArrowhead(Overlay& overlay, const PathSegment& leg, double size) const;
    void drawStartMark(Overlay& overlay, Point3d at, double size) const;
    void drawSelectionMark(Overlay& overlay, Point3d at, double size) const;

    Database* database_;
    const QorvSvLwChain& chain_;
    std::uint32_t viewportNumber_;
    bool hidden_ = false;
};

}  // namespace qorv
