#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/entity_id_maps.h"
#include "base/refresh.h"
#include "drawing/reactors.h"
#include "entities/survey_record_link.h"

namespace qorv {

/// Knows for one drawing which entities show which figure or network. It lives until the drawing goes or the module is
/// unloaded. The queries give nothing for a drawing that is null or has no reactor.
class QorvSvDatabaseReactor : public WithRuntimeClass<QorvSvDatabaseReactor, DatabaseReactor>, Pinned {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvSvDatabaseReactor"};

    explicit QorvSvDatabaseReactor(Database& database);
    ~QorvSvDatabaseReactor() override;

    /// Does nothing for a drawing that has one.
    static void attach(Database* database);
    static QorvSvDatabaseReactor* find(const Database* database);

    /// An entity without a project goes by the null GUID and its handle.
    static std::vector<ObjectId> getFigureEntityIds(const Database* database, const Guid& project, std::uint32_t id);
    static std::vector<ObjectId> getNetworkEntityIds(const Database* database, const Guid& project, std::uint32_t id);
    static std::vector<ObjectId> figureEntityIds(const Database* database);
    static std::vector<ObjectId> networkEntityIds(const Database* database);

    /// Each fires `MembersChanged` when an entity of its kind comes or goes.
    static QorvRefreshCallbackOriginator* figureMapOriginator(const Database* database);
    static QorvRefreshCallbackOriginator* networkMapOriginator(const Database* database);

    /// Unforced, a map is built once.
    enum class Force { No, Yes };
    void rebuildFigureMaps(Force force) { rebuild(SurveyEntityKind::Figure, force); }
    void rebuildNetworkMaps(Force force) { rebuild(SurveyEntityKind::Network, force); }

private:
    struct Index {
        QorvSv_UInt64_2DbIdMultiMapMap map;
        bool built = false;
        QorvRefreshCallbackOriginator originator;
    };

    static const QorvSv_UInt64_2DbIdMultiMapMap& builtMap(const Database* database, SurveyEntityKind kind);

    void onAppended(Database& /*database*/, DbObject& object) override { follow(object, true); }
    void onUnappended(Database& /*database*/, DbObject& object) override { follow(object, false); }
    void onErased(Database& /*database*/, DbObject& object, bool erasing) override { follow(object, !erasing); }
    void onGoodbye(Database& database) override;

    Index& indexOf(SurveyEntityKind kind) { return indexes_[static_cast<std::size_t>(kind)]; }
    void follow(const DbObject& object, bool present);
    void rebuild(SurveyEntityKind kind, Force force);

    Database& database_;
    std::array<Index, 2> indexes_;
};

void releaseAllDatabaseReactors();

}  // namespace qorv
