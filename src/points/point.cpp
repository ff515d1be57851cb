/*
 * Holds the parts of a survey point that need no table access: construction and copying, setters,
 * the copy filed inside drawing objects, and two lookups in the current project. Most setters go
 * through `change`, whose result tells whether the value differed, and some use that to drop
 * values that depended on the old one. Filing writes and reads the fields in one fixed order, so
 * the two methods have to be changed together.
 */
#include "points/point.h"

#include <fmt/format.h>

#include "base/messages.h"
#include "base/text.h"
#include "drawing/filer.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

/// Before this version a filed point began with the number of its layout.
constexpr ObjectVersion kVersionWithoutLayoutNumber = 477;
// Layout 1 ends with the auxiliary value; layout 2 continues with name, id, flags and revision.
constexpr std::uint32_t kLayoutWithPosition = 1;
constexpr std::uint32_t kLayoutWithIdentity = 2;

// Writing and reading both loop over this array, so its order and length are part of the filed
// format. `Fake` is not filed.
constexpr SvPointFlag kFiledFlags[] = {SvPointFlag::Control, SvPointFlag::Setup, SvPointFlag::Ness};

// The result is still null when no project is current.
QorvSvProject* orCurrent(QorvSvProject* project) {
    return project ? project : QorvSvProjectCol::getCurrentProject();
}

}  // namespace

QorvSvPoint::QorvSvPoint(QorvSvProject* owner, PointNumber number, Point3d position, std::string_view description,
                         SvAuxCode auxCode, SvCoordinateUnit unit)
    : QorvSvDataObject(orCurrent(owner)) {
    data_.number = number;
    data_.position = position;
    data_.description = description;
    data_.auxCode = auxCode;
    data_.coordinateUnit = unit;
}

// A copy of a point without a project joins the current one. `networkObservationWritten_` is not
// copied and starts out false.
QorvSvPoint::QorvSvPoint(const QorvSvPoint& other)
    : QorvSvDataObject(other), data_(other.data_), longitude_(other.longitude_), latitude_(other.latitude_) {
    setProject(orCurrent(other.getProject()));
}

QorvSvPoint& QorvSvPoint::operator=(const QorvSvPoint& other) {
    copyFrom(&other);
    setProject(orCurrent(other.getProject()));
    data_ = other.data_;
    longitude_ = other.longitude_;
    latitude_ = other.latitude_;
    return *this;
}

void QorvSvPoint::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    setProject(nullptr);
    data_ = {};
    longitude_ = latitude_ = kSvUnsetValue;
    networkObservationWritten_ = false;
}

// A point without a number gets a blank column of the same width, so the coordinates stay aligned.
void QorvSvPoint::printToCommandLine() const {
    writeCommandLine(fmt::format("{:>8} {:10.3f} {:10.3f} {:10.3f}\n", data_.number ? fmt::to_string(data_.number) : "",
                                 getEasting(), getNorthing(), getElevation()));
}

void QorvSvPoint::setName(std::string_view name) {
    change(data_.name, trim(name));
}

void QorvSvPoint::setDescription(std::string_view description) {
    description = trim(description);
    // Compared after trimming, so setting the same text again, even with extra blanks, leaves the
    // process order and parse unit alone.
    if (description == data_.description) return;
    if (getProject() && getProject()->getProcessManager().hasCurrentImportEvent()) {
        data_.processOrder = kNoProcessOrder;
        data_.parseUnit = HostUnit::None;
        if (description.empty()) return;
    }
    // Outside an import an empty text does get here and clears the description.
    change(data_.description, description);
}

void QorvSvPoint::setLandXml(std::string_view text) {
    change(data_.landXml, trim(text));
}

void QorvSvPoint::setOriginalName(std::string_view name) {
    setOriginalNameRaw(trim(name));
}

void QorvSvPoint::setEasting(double easting) {
    // Longitude and latitude belong to the position as a whole, so a new easting invalidates both.
    // Setting the easting it already has keeps them.
    if (change(data_.position.x, easting)) longitude_ = latitude_ = kSvUnsetValue;
}

void QorvSvPoint::setNorthing(double northing) {
    if (change(data_.position.y, northing)) longitude_ = latitude_ = kSvUnsetValue;
}

bool QorvSvPoint::setPosition(Point3d position) {
    return position.isEqualTo(data_.position) || !change(data_.position, position);
}

// No layout number is written, as readers from version 477 on assume the layout with identity.
// LandXML text, original name and number, and the network and import ids are left out, so a point
// read back does not get them from here.
DrawingStatus QorvSvPoint::dwgOutFields(FilerWriter& filer) const {
    filer.writeUInt32(data_.number);
    filer.writePoint3d(data_.position);
    filer.writeUInt32(toUnderlying(data_.auxCode));
    filer.writeUInt32(toUnderlying(data_.coordinateUnit));
    filer.writeString(data_.description);
    filer.writeDouble(data_.auxValue);
    filer.writeString(data_.name);
    filer.writeUInt32(getId());
    for (const SvPointFlag flag : kFiledFlags) filer.writeBool(data_.flags.has(flag));
    filer.writeUInt32(getRevision());
    return DrawingStatus::Ok;
}

DrawingStatus QorvSvPoint::dwgInFields(FilerReader& filer, ObjectVersion version) {
    // An object of version 476 starts with its layout number, and if that is 1, reading stops
    // after the auxiliary value and the name and id keep what they had. From version 477 the first
    // value is already the point number.
    const std::uint32_t layout = version < kVersionWithoutLayoutNumber ? filer.readUInt32() : kLayoutWithIdentity;
    if (layout >= kLayoutWithPosition) {
        data_.number = filer.readUInt32();
        data_.position = filer.readPoint3d();
        data_.auxCode = SvAuxCode{filer.readUInt32()};
        data_.coordinateUnit = SvCoordinateUnit{filer.readUInt32()};
        data_.description = filer.readString();
        data_.auxValue = filer.readDouble();
    }
    if (layout >= kLayoutWithIdentity) {
        data_.name = filer.readString();
        setId(filer.readUInt32());
        for (const SvPointFlag flag : kFiledFlags) data_.flags.set(flag, filer.readBool());
        setRevision(filer.readUInt32());
    }
    // The fields have been assigned by now whatever the status says, so after a failure the
    // point's contents should not be relied on.
    return filer.status();
}

bool isPointNumberInUse(PointNumber number) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    return project && project->pointNumberExists(number);
}

QorvSvStatus FindPointAtLocation(double x, double y, double& elevation, PointNumber& number) {
    // Set before any return, so the caller never sees stale values when there is no project, no
    // match or a failed search.
    elevation = kSvUnsetValue;
    number = 0;
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    const QorvSvProjectSettings* settings = project ? project->getSettings() : nullptr;
    // Without a project or its settings there is no search distance. This reports `Ok` just like a
    // search that finds nothing, so callers have to look at the number.
    if (!settings) return QorvSvStatus::Ok;

    return guardStorage([&] {
        if (const auto found = project->findNearestPoint(x, y, settings->getCoordinateDifference())) {
            elevation = found->elevation;
            number = found->number;
        }
    });
}

}  // namespace qorv
