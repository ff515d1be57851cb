/*
 * Finds coordinate systems in PROJ's database by code and converts positions with them. The
 * service keeps one PROJ context and a map of the systems asked for so far, and what it hands out
 * shares that context. For a transform it looks up both systems and joins their definitions into
 * one operation, while a map grid makes its own operation to and from longitude and latitude when
 * first needed. Conversions of both kinds end in `run`, where a failure becomes an empty result.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "coordsys/coord_sys.h"

#include <cmath>
#include <map>
#include <utility>

#include <proj.h>
#include <proj_experimental.h>

#include "base/text.h"

namespace qorv {
namespace {

/// Shared, because every PROJ object needs its context until it is destroyed.
using Context = std::shared_ptr<PJ_CONTEXT>;

struct ObjectDeleter {
    void operator()(PJ* object) const { proj_destroy(object); }
};
using Object = std::unique_ptr<PJ, ObjectDeleter>;

Context openContext() {
    Context context(proj_context_create(), proj_context_destroy);
    proj_log_level(context.get(), PJ_LOG_NONE);
    // Without the network PROJ works with the grid files it finds locally, and no conversion waits
    // for a download.
    proj_context_set_enable_network(context.get(), 0);
    return context;
}

/// Looks in the database only: PROJ's general parser would also take file names and guess at misspelt names.
Object findHorizontalSystem(PJ_CONTEXT* context, const std::string& code) {
    const auto colon = code.find(':');
    if (colon == std::string::npos) return nullptr;

    // "EPSG:2263" is asked for as authority "EPSG" and code "2263". The category matters because
    // the same number may also name an ellipsoid or an operation.
    Object system(proj_create_from_database(context, code.substr(0, colon).c_str(), code.substr(colon + 1).c_str(),
                                            PJ_CATEGORY_CRS, 0, nullptr));
    if (system && proj_get_type(system.get()) == PJ_TYPE_COMPOUND_CRS)
        return Object(proj_crs_get_sub_crs(context, system.get(), 0));
    return system;
}

/// An operation that takes and gives the easting first, whatever axis order the two systems define.
Object createOperation(PJ_CONTEXT* context, const PJ* source, const PJ* target) {
    const Object operation(proj_create_crs_to_crs_from_pj(context, source, target, nullptr, nullptr));
    // Normalizing gives a new object, so the first operation may go when this returns. EPSG:4326,
    // for one, defines latitude first, and here takes longitude first.
    return Object(operation ? proj_normalize_for_visualization(context, operation.get()) : nullptr);
}

std::optional<Point2d> run(PJ* operation, PJ_DIRECTION direction, Point2d position) {
    // A system without a projection has a null operation, and so gives no position.
    if (!operation) return std::nullopt;
    // HUGE_VAL as the time means no particular epoch. PROJ also marks a failed conversion with it,
    // hence the test for finite values below.
    const PJ_XY result = proj_trans(operation, direction, proj_coord(position.x, position.y, 0.0, HUGE_VAL)).xy;
    if (!std::isfinite(result.x) || !std::isfinite(result.y)) return std::nullopt;
    return Point2d{result.x, result.y};
}

std::optional<HostUnit> findLinearUnit(PJ_CONTEXT* context, const PJ* system) {
    const PJ_TYPE type = proj_get_type(system);
    if (type != PJ_TYPE_PROJECTED_CRS && type != PJ_TYPE_ENGINEERING_CRS) return std::nullopt;

    const Object axes(proj_crs_get_coordinate_system(context, system));
    // Stays zero if PROJ cannot tell the factor, and zero matches none of the units below.
    double meters = 0.0;
    proj_cs_get_axis_info(context, axes.get(), 0, nullptr, nullptr, nullptr, &meters, nullptr, nullptr, nullptr);

    // Absorbs rounding but keeps the two feet apart: 0.3048 and 1200/3937 = 0.3048006 differ by
    // about 6e-7.
    constexpr double kTolerance = 1e-12;
    for (const HostUnit unit : {HostUnit::Meter, HostUnit::Foot, HostUnit::UsSurveyFoot})
        if (std::abs(meters - *metersPerUnit(unit)) < kTolerance) return unit;
    return std::nullopt;
}

/// Degrees from Greenwich to the meridian that `system` counts its longitudes from.
double primeMeridianOf(PJ_CONTEXT* context, const PJ* system) {
    const Object meridian(proj_get_prime_meridian(context, system));
    double longitude = 0.0;
    double radiansPerUnit = 0.0;
    // PROJ gives the longitude in the meridian's own unit with its factor to radians. Paris lies
    // at 2.5969213 grads, which comes out as 2.33722917 degrees. Without a meridian both stay
    // zero, which is Greenwich.
    if (meridian) proj_prime_meridian_get_parameters(context, meridian.get(), &longitude, &radiansPerUnit, nullptr);
    return proj_todeg(longitude * radiansPerUnit);
}

class Transform final : public QorvCoordSysTransform {
public:
    Transform(Context context, Object operation) : context_(std::move(context)), operation_(std::move(operation)) {}

    std::optional<Point2d> apply(Point2d position) const override { return run(operation_.get(), PJ_FWD, position); }

private:
    Context context_;
    Object operation_;
};

class CoordSys final : public QorvCoordSys {
public:
    CoordSys(Context context, Object system, std::string code)
        : context_(std::move(context)),
          system_(std::move(system)),
          code_(std::move(code)),
          description_(proj_get_name(system_.get())),
          unit_(findLinearUnit(context_.get(), system_.get())) {}

    const std::string& code() const override { return code_; }
    const std::string& description() const override { return description_; }
    std::optional<HostUnit> linearUnit() const override { return unit_; }
    bool isLocal() const override { return proj_get_type(system_.get()) == PJ_TYPE_ENGINEERING_CRS; }

    std::optional<Point2d> geographicToGrid(GeoPosition position) const override {
        const Projection& map = projection();
        // The operation counts from the system's own meridian: with Paris at 2.33722917, a
        // longitude of 3 degrees goes in as 0.66277083. `gridToGeographic` adds the same amount
        // back.
        return run(map.operation.get(), PJ_FWD, {position.longitude - map.primeMeridian, position.latitude});
    }

    std::optional<GeoPosition> gridToGeographic(Point2d position) const override {
        const Projection& map = projection();
        const auto degrees = run(map.operation.get(), PJ_INV, position);
        if (!degrees) return std::nullopt;
        return GeoPosition{degrees->x + map.primeMeridian, degrees->y};
    }

    const PJ* definition() const { return system_.get(); }

private:
    struct Projection {
        Object operation;
        double primeMeridian = 0.0;
    };

    /// Made on first use: most sessions only ask a zone for its unit.
    const Projection& projection() const {
        // A failed attempt is kept too, as a projection with a null operation, so it is not
        // repeated at each call.
        if (!projection_) projection_ = createProjection();
        return *projection_;
    }

    Projection createProjection() const {
        if (proj_get_type(system_.get()) != PJ_TYPE_PROJECTED_CRS) return {};
        PJ_CONTEXT* context = context_.get();
        const Object geographic(proj_crs_get_geodetic_crs(context, system_.get()));
        // Some national systems count in grads.
        const Object inDegrees(
            proj_crs_alter_cs_angular_unit(context, geographic.get(), "degree", proj_torad(1.0), nullptr, nullptr));
        if (!inDegrees) return {};
        return {createOperation(context, inDegrees.get(), system_.get()), primeMeridianOf(context, system_.get())};
    }

    // The order of these members matters: the description and the unit are read from the context
    // and the system while constructing, and the system must be destroyed before its share of the
    // context.
    Context context_;
    Object system_;
    std::string code_;
    std::string description_;
    std::optional<HostUnit> unit_;
    mutable std::optional<Projection> projection_;
};

class Service final : public QorvCoordSysService {
public:
    std::shared_ptr<const QorvCoordSys> getCoordSys(std::string_view code) override { return find(code); }

    std::shared_ptr<const QorvCoordSysTransform> createTransform(std::string_view sourceCode,
                                                                 std::string_view targetCode) override {
        const auto source = find(sourceCode);
        const auto target = find(targetCode);
        // Local grids are turned away before PROJ is asked, since they have no place on the earth.
        if (!source || !target || source->isLocal() || target->isLocal()) return nullptr;

        Object operation = createOperation(context_.get(), source->definition(), target->definition());
        return operation ? std::make_shared<Transform>(context_, std::move(operation)) : nullptr;
    }

private:
    std::shared_ptr<const CoordSys> find(std::string_view code) {
        // The upper-case key gives all spellings of a code one entry, and is what `code()` later
        // returns. An unknown code leaves a null entry, so the database is searched once for each
        // code.
        const auto [entry, isNew] = systems_.try_emplace(toUpper(code));
        if (isNew) {
            if (Object system = findHorizontalSystem(context_.get(), entry->first))
                entry->second = std::make_shared<CoordSys>(context_, std::move(system), entry->first);
        }
        return entry->second;
    }

    Context context_ = openContext();
    std::map<std::string, std::shared_ptr<const CoordSys>> systems_;
};

}  // namespace

QorvCoordSysService& getCoordSysService() {
    static Service service;
    return service;
}

}  // namespace qorv
