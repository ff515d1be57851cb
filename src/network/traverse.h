#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/guid.h"
#include "drawing/object_id.h"
#include "project/data_object.h"
#include "project/id_list.h"
#include "project/status_or.h"

namespace qorv {

class QorvDbSvNetwork;

/// A named route through the setups of a network: backsight, initial station, further stations, final foresight.
class QorvSvTraverse final : public QorvSvDataObject, Pinned {
public:
    using Stations = std::vector<PointNumber>;

    /// Without a network it belongs to the current project, and cannot be written.
    explicit QorvSvTraverse(QorvSvNetwork* network);
    ~QorvSvTraverse() override;

    /// One of the current network; 0 for none.
    static void setCurrentTraverse(RecordId id);
    static QorvSvTraverse* getCurrentTraverse();
    static RecordId getCurrentTraverseId();
    static StatusOr<Ref<QorvSvTraverse>> getTraverseFromProject(const Guid& project, RecordId networkId, RecordId id);

    /// Takes the text of the stations, but not their numbers: see `reparseStations`.
    void copyFrom(const QorvSvTraverse* other);
    void resetPropertySet() override;

    /// Null without a network.
    QorvSvProject* getDataSource() const;
    QorvSvNetwork* getNetwork() const { return network_.get(); }
    void setNetwork(QorvSvNetwork* network);
    RecordId getNetworkId() const { return networkId_; }
    void setNetworkId(RecordId id);
    RecordId getImportEventId() const { return importEventId_; }
    std::int32_t getProcessOrder() const { return processOrder_; }

    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    void setName(std::string_view name);
    void setDescription(std::string_view description);

    // The route.

    PointNumber getInitialStation() const { return initialStation_; }
    PointNumber getInitialBacksight() const { return initialBacksight_; }
    PointNumber getFinalForesight() const { return finalForesight_; }
    void setInitialStation(PointNumber number) { initialStation_ = number; }
    void setInitialBacksight(PointNumber number) { change(initialBacksight_, number); }
    void setFinalForesight(PointNumber number) { change(finalForesight_, number); }

    /// The stations after the initial one, as numbers, names and ranges: "2-5,CP1,9". Each counts once.
    const std::string& getStationsText() const { return stationsText_; }
    const Stations& getStationIds() const { return stationIds_; }
    /// Whether each item of the text is one station or a range of two: "-5", "5-" and "1-2-3" are read by rules that
    /// leave out part of what they say.
    bool hasWellFormedStations() const;
    void setStationsText(std::string_view text);
    void setStationIds(Stations ids);
    void reparseStations();

    /// With `Yes`, a point that the network has no station record of is left out, and the status is
    /// `ObservationNotFound`.
    enum class Validate { No, Yes };
    /// Leaves out what `addStationRange` refuses. An unknown name gives the station 0.
    Stations parseStationText(std::string_view text, Validate validate) const;
    /// Ascending. Refuses a range between a number and a name, and one of more than a million.
    QorvSvStatus addStationRange(Stations& ids, PointNumber a, PointNumber b, Validate validate) const;
    QorvSvStatus formatStationIds(const Stations& ids, std::string& text, Validate validate) const;

    /// The setups that stand on a station of the route, sight the one before and observe the next; in route order.
    QorvSvIdList getSetupIds() const;
    /// The ends of the route and the points of its setups.
    QorvSvPointMarker collectPoints();

    // In a drawing.

    std::vector<ObjectId> findDrawingEntities(Database* drawing) const;
    /// Refills its entities or makes one. Gives the first.
    StatusOr<ObjectId> insertIntoDrawing(Database& drawing);
    /// Makes the snapshot of an entity that is open for write anew: the route's setups and what orients them.
    QorvSvStatus fillNetworkEntity(QorvDbSvNetwork& entity, Database* drawing);
    /// Those in the working drawing.
    void eraseDrawingEntities() const;

    // The row. A missing one gives `RecordNotFound`.

    const TableDefinition& table() const override { return SvDb::Traverse; }
    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    QorvSvStatus reload() override;
    QorvSvStatus readFromRecord(const SqlReader& row) override { return readFields(row); }
    QorvSvStatus readFields(const SqlReader& row);

    /// Writes, dirty or not.
    QorvSvStatus writeWithChangeReport();
    QorvSvStatus commit() override { return writeWithChangeReport(); }
    QorvSvStatus deleteTraverse();
    QorvSvStatus erase() override { return deleteTraverse(); }

private:
    void mapColumns(ColumnMap& column) override;
    QorvSvStatus writeFields();

    Ref<QorvSvNetwork> network_;
    RecordId networkId_ = 0;
    std::string name_;
    std::string description_;
    PointNumber initialStation_ = 0;
    PointNumber initialBacksight_ = 0;
    PointNumber finalForesight_ = 0;
    std::string stationsText_;
    Stations stationIds_;
    RecordId importEventId_ = 0;
    std::int32_t processOrder_ = -1;
};

}  // namespace qorv
