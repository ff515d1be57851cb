/*
 * Keeps a traverse as a database record and ties it to its network, its drawing entities and the
 * notion of a current traverse. Loading reads the row and then rebuilds the station numbers from
 * their text. Saving checks the preconditions, writes inside a transaction, and afterwards either
 * announces a new traverse or refreshes the entities of an existing one. Deleting removes the row
 * first and only then everything that refers to it.
 */
#include "drawing/database.h"
#include "network/members.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "texts/network.h"

namespace qorv {
namespace {

// Holds a reference, so the current traverse stays alive even when nothing else uses it.
Ref<QorvSvTraverse> currentTraverse;

}  // namespace

QorvSvTraverse::QorvSvTraverse(QorvSvNetwork* network) : QorvSvDataObject(projectOrCurrent(nullptr)) {
    setNetwork(network);
}

QorvSvTraverse::~QorvSvTraverse() = default;

void QorvSvTraverse::setCurrentTraverse(RecordId id) {
    if (id == 0) return currentTraverse.reset();
    // Without a current network the previous choice stays. An id the network does not know leaves
    // no current traverse.
    if (const QorvSvNetwork* network = QorvSvNetwork::getCurrentNetwork()) currentTraverse = network->getTraverse(id);
}

QorvSvTraverse* QorvSvTraverse::getCurrentTraverse() {
    return currentTraverse.get();
}

RecordId QorvSvTraverse::getCurrentTraverseId() {
    return currentTraverse ? currentTraverse->getId() : 0;
}

StatusOr<Ref<QorvSvTraverse>> QorvSvTraverse::getTraverseFromProject(const Guid& project, RecordId networkId,
                                                                     RecordId id) {
    if (project.isNull() || networkId == 0 || id == 0) return QorvSvStatus::RecordNotFound;
    const auto network = QorvSvNetwork::getNetworkFromProject(project, networkId);
    if (!network) return network.status;
    if (Ref<QorvSvTraverse> traverse = network.value->getTraverse(id)) return traverse;
    return QorvSvStatus::RecordNotFound;
}

void QorvSvTraverse::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    networkId_ = initialStation_ = initialBacksight_ = finalForesight_ = 0;
    name_ = description_ = stationsText_ = "";
}

void QorvSvTraverse::copyFrom(const QorvSvTraverse* other) {
    QorvSvDataObject::copyFrom(other);
    if (!other) return;
    network_ = other->network_;
    networkId_ = other->networkId_;
    name_ = other->name_;
    description_ = other->description_;
    initialStation_ = other->initialStation_;
    initialBacksight_ = other->initialBacksight_;
    finalForesight_ = other->finalForesight_;
    stationsText_ = other->stationsText_;
}

QorvSvProject* QorvSvTraverse::getDataSource() const {
    return network_ ? network_->getDataSource() : nullptr;
}

void QorvSvTraverse::setNetwork(QorvSvNetwork* network) {
    network_ = Ref(network);
    if (!network) return;
    setOwner(network->getDataSource());
    // A traverse that has no network id yet takes it directly, so the call below finds no
    // difference. Only a move from another network counts as a change.
    if (networkId_ == 0) networkId_ = network->getId();
    change(networkId_, network->getId());
}

void QorvSvTraverse::setNetworkId(RecordId id) {
    // The network is looked up only when the id differs. Without an owner there is no cache to
    // ask, and the traverse is left without a network.
    if (change(networkId_, id)) network_ = getOwner() ? getOwner()->getNetworkCache().getObject(id) : nullptr;
}

void QorvSvTraverse::setName(std::string_view name) {
    // A name of blanks only becomes empty, which writeWithChangeReport refuses.
    change(name_, trim(name));
}

void QorvSvTraverse::setDescription(std::string_view description) {
    change(description_, trim(description));
}

void QorvSvTraverse::mapColumns(ColumnMap& column) {
    column("NetworkId", networkId_);
    column("Name", name_);
    column("Description", description_);
    column("InitialStation", initialStation_);
    column("InitialBacksight", initialBacksight_);
    column("FinalForesight", finalForesight_);
    column("Stations", stationsText_);
    column("ImportEventId", importEventId_);
    column("ProcessOrder", processOrder_);
}

QorvSvStatus QorvSvTraverse::loadFromCommand(const SqlCommand& select) {
    return network_ ? loadRow(*this, &select, QorvSvStatus::RecordNotFound) : QorvSvStatus::DatabaseNotFound;
}

QorvSvStatus QorvSvTraverse::reload() {
    return network_ ? loadRow(*this, nullptr, QorvSvStatus::RecordNotFound) : QorvSvStatus::DatabaseNotFound;
}

QorvSvStatus QorvSvTraverse::readFields(const SqlReader& row) {
    const QorvSvStatus status = QorvSvDataObject::readFromRecord(row);
    // Only the text of the stations has a column; the list of numbers is derived and would
    // otherwise still belong to the earlier text.
    reparseStations();
    return status;
}

QorvSvStatus QorvSvTraverse::writeFields() {
    // Id 0 marks a traverse that has no row. This is noted before an id is assigned, because the
    // choice between insert and update below depends on it.
    const bool isNew = getId() == 0;
    if (isNew) {
        setId(getOwner()->newObjectId());
        setRevision(0);
    }
    RowStamps{processOrder_, importEventId_}.complete(*getOwner(), table());
    raiseRevision();

    const RecordChangeLog log(*this, kTraverseFieldFormatter);
    if (isNew) {
        insertIntoTable();
        log.write(LogSource::Traverse, Text::LogTraverseInserted, getId(), name_);
    } else {
        // No row with this id was there to update, for instance because it has been deleted
        // meanwhile.
        if (!updateInTable()) return QorvSvStatus::RecordNotFound;
        log.write(LogSource::Traverse, Text::LogTraverseChanged, getId(), name_);
    }
    setModified();
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvTraverse::writeWithChangeReport() {
    // A traverse without a network has no data source and stops here, so network_ can be used
    // freely further down.
    if (!getDataSource() || !getDataSource()->isWritable()) return QorvSvStatus::NotWritable;
    if (name_.empty()) return QorvSvStatus::TraverseNameEmpty;
    // Must be read before the transaction, as writeFields gives a new traverse its id.
    const bool isNew = getId() == 0;
    if (const QorvSvStatus status = getOwner()->transact([&] { return writeFields(); }); failed(status)) {
        // The id was assigned although no row was stored. Back at 0, another attempt inserts again
        // instead of updating a row that does not exist.
        if (isNew) setId(0);
        return status;
    }
    if (isNew) {
        network_->notifyChanged(NetworkTopic::Traverses);
        return QorvSvStatus::Ok;
    }
    Database& drawing = workingDatabase();
    // An existing traverse is redrawn only if the working drawing already shows it. By now the row
    // is stored, so a failure returned from here concerns the drawing alone.
    return findDrawingEntities(&drawing).empty() ? QorvSvStatus::Ok : insertIntoDrawing(drawing).status;
}

QorvSvStatus QorvSvTraverse::deleteTraverse() {
    if (getId() == 0 || !network_) return QorvSvStatus::RecordNotFound;
    // Clearing the current traverse and emptying the cache entry can release the last other
    // references, while the lines after them still use this object.
    const Ref<QorvSvTraverse> keepAlive(this);
    const QorvSvStatus status =
        getOwner()->transact([&] { return deleteFromTable() ? QorvSvStatus::Ok : QorvSvStatus::RecordNotFound; });
    if (failed(status)) return status;

    // Comes after the transaction, so a failed deletion leaves the drawing, the cache and the
    // current traverse as they were.
    eraseDrawingEntities();
    getOwner()->logFormat(LogSource::Traverse, Text::LogTraverseErased, getId(), name_);
    if (getCurrentTraverseId() == getId()) setCurrentTraverse(0);
    // Leaves the cache before the notice goes out, so that whoever responds to it no longer finds
    // the traverse there.
    network_->getTraverseCache().removeId(getId());
    network_->notifyChanged(NetworkTopic::Traverses);
    notifyErased();
    return QorvSvStatus::Ok;
}

}  // namespace qorv
