/*
 * Carries survey points between a project and the points node of a drawing, in both directions,
 * and marks the drawing with the project's guid. Toward the drawing, single points and
 * whole-project insertion meet in writeDrawingPoint, which converts the position, gets the drawing
 * point by number and marks it as a survey point. Updating, erasing and comparing look for that
 * mark and pass over drawing points without it. Toward the project, takeDrawingPoint converts the
 * position back; resolvePointIdentities does this for a set of numbers, resolves each point, saves
 * it and writes it into the drawing again.
 */
#include "points/drawing_points.h"

#include "app/services.h"
#include "base/messages.h"
#include "base/text.h"
#include "drawing/transaction.h"
#include "engineering/drawing_settings.h"
#include "figures/figure.h"
#include "land/points_node.h"
#include "network/network.h"
#include "points/coord_sys_converter.h"
#include "points/id_and_name_manager.h"
#include "points/point.h"
#include "points/point_listing.h"
#include "points/point_resolution.h"
#include "project/project.h"
#include "settings/user_settings.h"
#include "surveytree/drawing_attribute_map.h"
#include "surveytree/object_pointers.h"
#include "texts/points.h"

namespace qorv {
namespace {

Opened<PointsNode> readPointsNode(Database* drawing) {
    return PointsNode::open(drawing ? pointsNodeId(*drawing) : ObjectId());
}

Opened<QorvDbTreeNode> openCreationSettings(Database& drawing) {
    return QorvDbTreeNode::open(settingsObjectId(drawing, PointCreationSetting::kName));
}

// The styles from the settings apply only when the settings say to ignore the description;
// otherwise, and without settings, the description decides. A style that is not set is skipped, so
// the point keeps the one it has.
void applyCreationSettings(DrawingPoint& point, const QorvDbTreeNode* settings) {
    if (!settings || !settings->attribute<bool>(PointCreationSetting::kIgnoreDescription).value_or(false))
        return point.assignPropertiesFromDescription();

    constexpr std::pair<AttributeId, AttributeId> kStyles[] = {
        {PointCreationSetting::kStyle, PointAttribute::kStyle},
        {PointCreationSetting::kLabelStyle, PointAttribute::kLabelStyle},
        {PointCreationSetting::kLeaderStyle, PointAttribute::kLeaderStyle},
    };
    for (const auto& [setting, attribute] : kStyles)
        if (const ObjectId style = settings->attribute<ObjectId>(setting).value_or(ObjectId()))
            point.setAttribute({attribute, style});
}

void copyExtendedProperties(const QorvSvPoint& point, DrawingPoint& target) {
    const QorvDbSvSdxDataPointer data(point.getProject(), QorvSvSdxObjectKind::Point, point.getId(), OpenMode::Read);
    if (!data) return;
    const QorvSvProjectSdxSchemaToDwgMapRef map(point.getProject(), target.database(), QorvSvSdxObjectKind::Point);
    target.setAttributes(map.drawingAttributesOf(*data.object()));
}

void tieDrawingToProject(Database& drawing, const QorvSvProject& project) {
    setObjectIdAttribute(treeRootId(drawing, IfMissing::Create), project.getProjectGuid());
}

/// Of points that share a number the drawing shows the oldest, as every look-up by number does.
QorvSvStatus drawAllPoints(QorvSvProject& project, Database& drawing, bool createNew) {
    // A project without points ends here, before a transaction is opened, with the status of the
    // count as the result.
    const auto count = project.countPoints();
    if (count.value == 0) return count.status;

    Transaction transaction(drawing);
    ProgressMeter progress(loadText(Text::InsertingPoints), count.value);
    // Held across the loop, so that a converter made for a single point meanwhile answers from
    // this one instead of reading the drawing again.
    const QorvSvPointCoordSysConverter converter(&project, &drawing);
    const QorvSvProjectSdxSchemaToDwgMapRef propertyMap(&project, &drawing, QorvSvSdxObjectKind::Point);
    const QorvDbSvPointsNodePointer node(&project, &drawing, OpenMode::Write);
    if (!node) return QorvSvStatus::DatabaseError;
    const auto settings = openCreationSettings(drawing);
    if (createNew) tieDrawingToProject(drawing, project);

    QorvSvPoint point(&project);
    // Sorted by number and then id, so the lowest id of each number comes first. With ids 2 and 9
    // both numbered 5, point 2 is drawn and 9 is skipped.
    for (SqlReader row = project.executeQuery("SELECT * FROM [Point] ORDER BY [Number],[Id]"); row.next();) {
        progress.advance();
        // Taken before read overwrites the point, which is reused from row to row.
        const PointNumber previous = point.getNumber();
        row.read(point);
        if (point.getNumber() == previous) continue;
        // Without createNew no point is added: those that have no survey point in the drawing are
        // passed over.
        if (createNew)
            point.addDrawingPoint(*node.object(), settings.get());
        else if (point.hasDrawingPoint(&drawing))
            point.writeDrawingPoint(*node.object(), DrawingPointWrite::Update, settings.get());
    }
    // Reached only when the loop has run through, so a return or exception before it leaves the
    // transaction uncommitted.
    transaction.commit();
    return QorvSvStatus::Ok;
}

QorvSvPointMarker findDrawnElsewhere(QorvSvProject& project, Database& drawing, const QorvSvPointMarker& among) {
    QorvSvPointMarker elsewhere;
    const auto node = readPointsNode(&drawing);
    if (!node) return elsewhere;
    const QorvSvPointCoordSysConverter converter(&project, &drawing);
    forEachPointNumbered(project, among, [&](const QorvSvPoint& point) {
        const auto drawn = DrawingPoint::open(node->pointId(point.getNumber()));
        // Numbers that are not drawn, or drawn by something other than a survey point, are not
        // reported.
        if (!drawn || !drawn->isSurveyPoint()) return;
        // A point without a position in plan keeps its drawing point where it was, and so is not behind.
        if (const auto position = point.convertPosition(converter); position && !drawn->position().isEqualTo(*position))
            elsewhere.add(point.getNumber());
    });
    return elsewhere;
}

/// The drawing point that a point was taken from is its own again, so that deleting the point erases it too.
void showInDrawingPoint(QorvSvProject& project, const QorvSvPoint& point, Database& drawing) {
    // The update sets the survey mark, which eraseDrawingPoint requires. It can do without
    // settings, as writeDrawingPoint uses them only for Create.
    const QorvDbSvPointsNodePointer node(&project, &drawing, OpenMode::Write);
    if (node) static_cast<void>(point.writeDrawingPoint(*node.object(), DrawingPointWrite::Update, nullptr));
}

}  // namespace

ObjectId findDrawingPointId(PointNumber number, Database* drawing) {
    const auto node = readPointsNode(drawing);
    return node ? node->pointId(number) : ObjectId();
}

bool isPointNumberInDrawing(PointNumber number, Database* drawing) {
    return !findDrawingPointId(number, drawing).isNull();
}

Guid getObjectIdAttribute(ObjectId object) {
    const Opened<DbObject> opened(object, OpenMode::Read);
    const auto* bin = dynamic_cast<const IQorvAttributeBin*>(opened.get());
    return bin ? bin->attribute<Guid>(kProjectGuidAttribute).value_or(Guid()) : Guid();
}

// Returns the guid the object holds afterwards: the new one if it was written, otherwise the one
// found, which stampObjectWithProjectGuid compares to learn the outcome. An object that already
// has the guid is not opened for writing.
Guid setObjectIdAttribute(ObjectId object, const Guid& projectGuid) {
    const Guid stored = getObjectIdAttribute(object);
    if (stored == projectGuid) return stored;
    const Opened<DbObject> opened(object, OpenMode::Write);
    auto* bin = dynamic_cast<IQorvAttributeBin*>(opened.get());
    return bin && bin->setAttribute({kProjectGuidAttribute, projectGuid}) ? projectGuid : stored;
}

// A point with this number that is not a survey point counts as none, which keeps
// updateDrawingPoint and eraseDrawingPoint off it.
bool QorvSvPoint::hasDrawingPoint(Database* drawing) const {
    const auto point = DrawingPoint::open(findDrawingPointId(data_.number, drawing));
    return point && point->isSurveyPoint();
}

std::optional<Point3d> QorvSvPoint::createDrawingPoint(Database* drawing) const {
    const QorvDbSvPointsNodePointer node(getProject(), drawing, OpenMode::Write);
    if (!node) return std::nullopt;
    tieDrawingToProject(*drawing, *getProject());
    // The opened settings are a temporary that lives until the call has returned, so the pointer
    // stays valid throughout.
    return addDrawingPoint(*node.object(), openCreationSettings(*drawing).get());
}

std::optional<Point3d> QorvSvPoint::updateDrawingPoint(Database* drawing, DrawingPointWrite write) const {
    if (!hasDrawingPoint(drawing)) return std::nullopt;
    const QorvDbSvPointsNodePointer node(getProject(), drawing, OpenMode::Write);
    if (!node) return std::nullopt;
    // Converts a copy, so that this object keeps its own unit.
    QorvSvPoint inMeters(*this);
    inMeters.convertToUnit(SvCoordinateUnit::Meter);
    return inMeters.writeDrawingPoint(*node.object(), write, openCreationSettings(*drawing).get());
}

std::optional<Point3d> QorvSvPoint::addDrawingPoint(PointsNode& node, const QorvDbTreeNode* settings) const {
    return writeDrawingPoint(node, DrawingPointWrite::Create, settings);
}

std::optional<Point3d> QorvSvPoint::writeDrawingPoint(PointsNode& node, DrawingPointWrite write,
                                                      const QorvDbTreeNode* settings) const {
    // Worked out before ensurePoint, so a point without a usable position adds nothing to the
    // drawing.
    const auto position = getPositionInDrawing(node.database());
    if (!position) return std::nullopt;
    const auto point = node.ensurePoint(data_.number, *position);
    if (!point) return std::nullopt;

    // Names are written to the drawing in lower case and taken back in upper case, so
    // readFromDrawingPointByName also searches in lower case.
    point->setName(toLower(data_.name));
    point->setAttribute({PointAttribute::kPosition, *position});
    point->setAttribute({PointAttribute::kIsSurveyPoint, true});
    point->setAttribute({PointAttribute::kDescription, data_.description});
    // An update leaves the styles of the drawing point as they are.
    if (write == DrawingPointWrite::Create) applyCreationSettings(*point, settings);
    copyExtendedProperties(*this, *point);
    return position;
}

void QorvSvPoint::eraseDrawingPoint(Database* drawing) const {
    if (!hasDrawingPoint(drawing)) return;
    if (const QorvDbSvPointsNodePointer node(getProject(), drawing, OpenMode::Write); node)
        node->erasePoint(data_.number);
}

// Number, name, position and description are reset first, so after a failure the point holds the
// number asked for and none of its earlier values in the other three.
bool QorvSvPoint::readFromDrawingPoint(PointNumber number, Database* drawing) {
    setNumber(number);
    setName({});
    clearForDrawingPoint();
    const auto node = readPointsNode(drawing);
    return node && takeDrawingPoint(*node);
}

// The number stays 0 until the name is found, and an empty name is not searched for. On failure
// the name asked for remains.
bool QorvSvPoint::readFromDrawingPointByName(std::string_view name, Database* drawing) {
    setNumber(0);
    setName(name);
    clearForDrawingPoint();
    const auto node = readPointsNode(drawing);
    const auto number = node && !data_.name.empty() ? node->findNumberOfName(toLower(data_.name)) : std::nullopt;
    if (!number) return false;
    setNumber(*number);
    return takeDrawingPoint(*node);
}

void QorvSvPoint::clearForDrawingPoint() {
    data_.position = kNullPoint3d;
    setDescription({});
}

bool QorvSvPoint::takeDrawingPoint(const PointsNode& node) {
    const auto point = DrawingPoint::open(node.pointId(data_.number));
    const auto position = point ? convertPositionBack(point->position(), node.database()) : std::nullopt;
    // Nothing is taken over until the point is open and its position converted, so a failure here
    // changes no field.
    if (!position) return false;
    setName(toUpper(point->name()));
    setDescription(point->pointDescription());
    setPosition(*position);
    data_.coordinateUnit = SvCoordinateUnit::Meter;
    return true;
}

// The first source with a guid wins: network, then figure, then the tree root, where
// tieDrawingToProject puts it.
Guid QorvSvProject::findDrawingProjectGuid(Database* drawing) {
    if (const Guid project = QorvSvNetwork::getProjectIdFromDrawing(drawing); !project.isNull()) return project;
    if (const Guid project = QorvSvFigure::projectGuidFromDrawing(drawing); !project.isNull()) return project;
    return drawing ? getObjectIdAttribute(treeRootId(*drawing)) : Guid();
}

bool QorvSvProject::stampObjectWithProjectGuid(ObjectId object) {
    return object && setObjectIdAttribute(object, getProjectGuid()) == getProjectGuid();
}

QorvSvStatus QorvSvProject::insertPointsIntoDrawing(Database* drawing, bool createNew) {
    const QorvSvStatus status =
        drawing ? guardStorage([&] { return drawAllPoints(*this, *drawing, createNew); }) : QorvSvStatus::Ok;
    // Only a successful insertion clears the flag, and the status of clearing it is then the
    // result.
    return succeeded(status) && isWritable() && getPointsNeedSynch() ? setPointsNeedSynch(false) : status;
}

StatusOr<QorvSvPointMarker> QorvSvProject::findPointsDrawnElsewhere(Database& drawing, const QorvSvPointMarker& among) {
    return guardStorage([&]() -> StatusOr<QorvSvPointMarker> { return findDrawnElsewhere(*this, drawing, among); });
}

// True once a single point was saved, even if a later one ended the run.
bool QorvSvProject::resolvePointIdentities(const std::set<PointNumber>& keys) {
    if (keys.empty()) return false;
    Database& drawing = workingDatabase();
    QorvSvPointIdAndNameManager identities(this);
    const QorvSvPointCoordSysConverter converter(this, &drawing);
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    const QorvSvImportRecordSource source{.text = user ? user->getPointFileName() : ""};
    ProgressMeter progress(format(Text::ImportingPoints, keys.size()), std::ssize(keys));

    bool savedAny = false;
    for (const PointNumber key : keys) {
        QorvSvPoint point(this);
        // The stored record is loaded first because the values from the drawing are then laid over
        // it.
        point.loadByNumber(key);
        if (!point.readFromDrawingPoint(key, &drawing)) {
            reportMessage(MessageLevel::Error, loadText(Text::PointImportCaption),
                          format(Text::DrawingPointUnreadable, formatPointNumber(key)));
            continue;
        }
        const QorvSvStatus resolved =
            QorvSvPointResolutionRecordHelper(*this).resolvePoint(point, CheckConflicts::Yes, &source);
        // Cancelling ends the run but keeps the points committed so far; any other failure to
        // resolve skips just this point.
        if (resolved == QorvSvStatus::ImportCancelled) break;
        if (failed(resolved)) continue;
        if (const QorvSvStatus saved = point.commit(); failed(saved)) {
            reportMessage(MessageLevel::Error, loadText(Text::PointNotSavedCaption), QorvSv::getStatusMessage(saved));
            break;
        }
        savedAny = true;
        // The point may have another number by now. If key 12 became 512, drawing point 12 is not
        // written from a point that no longer has its number.
        if (point.getNumber() == key) showInDrawingPoint(*this, point, drawing);
        progress.advance();
    }
    return savedAny;
}

}  // namespace qorv
