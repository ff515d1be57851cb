#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/guid.h"
#include "geometry/point.h"

namespace qorv {

class Database;

enum class [[nodiscard]] SurfaceQueryStatus : std::int32_t{
    Ok = 0, ProjectNotFound = 1, ProjectNotOpened = 2, OtherProjectOpen = 3, QueryNotFound = 4, Failed = 5,
};

/// How a surface gets the points and breaklines that a stored survey query selects, without linking to the survey
/// module. An operation on a query opens its project when none is open, and leaves it open and current.
class IQorvSurfaceSurveyQssProvider {
public:
    using Status = SurfaceQueryStatus;
    using Points = std::vector<Point3d>;

    virtual ~IQorvSurfaceSurveyQssProvider() = default;

    /// Null without a current project.
    virtual Guid getCurrentProjectGuid() = 0;
    virtual Status isProjectOpen(const Guid& project, bool& isOpen) = 0;
    virtual Status getProjectName(const Guid& project, std::string& name) = 0;

    virtual Status queryExists(const Guid& project, const Guid& query) = 0;
    /// Adds each query's name under the text of its GUID.
    virtual Status listQueries(const Guid& project, std::map<std::string, std::string>& names) = 0;
    virtual Status getQueryName(const Guid& project, const Guid& query, std::string& name) = 0;

    /// A checksum of the criteria and of which records they select, not of where those lie. It runs the whole query.
    virtual Status getPointQuerySignature(const Guid& project, const Guid& query, std::uint64_t& signature) = 0;
    virtual Status getFigureQuerySignature(const Guid& project, const Guid& query, std::uint64_t& signature) = 0;

    /// Appends positions in the coordinates of `drawing`. A point without an elevation has -1e20.
    virtual Status getQueryPoints(const Guid& project, const Guid& query, Database* drawing, Points& points) = 0;
    /// Appends each figure of two or more vertices as chords that stay within `tolerance` of its arcs.
    virtual Status getQueryFigures(const Guid& project, const Guid& query, double tolerance, Database* drawing,
                                   std::vector<Points>& figures) = 0;
};

using SurfaceQueryProviderFactory = std::unique_ptr<IQorvSurfaceSurveyQssProvider> (*)();

/// Null withdraws it.
void setSurfaceQueryProviderFactory(SurfaceQueryProviderFactory factory);
/// Null while no module offers one.
std::unique_ptr<IQorvSurfaceSurveyQssProvider> makeSurfaceQueryProvider();

}  // namespace qorv
