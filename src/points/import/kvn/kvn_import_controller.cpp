/*
 * Imports one KVN file into the project in two passes over the same reader. `filePass` shows each
 * readable point to the translator, which learns the final figure names; `run` then reads the file
 * again, and `importPoint` translates each point, copies it into a project point, stores it and
 * writes its extended properties. Both passes must skip the same lines, because each counts the
 * figures anew and the names are matched by those counts. Lines left out are reported in the
 * second pass only.
 */
#include "points/import/kvn/kvn_import_controller.h"

#include "app/services.h"
#include "base/messages.h"
#include "base/text.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"
#include "texts/import.h"
#include "texts/points.h"

namespace qorv {
namespace {

QorvDbSvAttributeDefinition textProperty(SdxSubKind subKind, std::string xmlName, PropertyDetails details) {
    return {{QorvSvSdxObjectKind::Point, subKind}, 0, PropertyType::Text, std::move(xmlName), std::move(details)};
}

/// A byte that no text holds is a line damaged on its way, and a C reader of its description would see it end there.
bool holdsNul(const QorvSvKvnDataFileReader& reader) {
    return reader.getLineText().find('\0') != std::string_view::npos;
}

}  // namespace

// The base class is complete when `translator_` is built, so `buildTranslator` may use
// `importSettings()`. It must not touch this class's own members, which do not exist yet.
QorvSvKvnPointImportController::QorvSvKvnPointImportController(Database* drawing, QorvSvProject& project,
                                                               QorvSvNetwork* network,
                                                               QorvSvProjectSettings& projectSettings,
                                                               const QorvSvTransientImportSettings& importSettings)
    : QorvSvPointImportController(drawing, project, network, projectSettings, importSettings),
      translator_(buildTranslator()),
      commentDefinition_(findOrAddDefinition(
          textProperty(SdxSubKind::UserDefined, "KVN/Comment",
                       {.displayName = "Comment", .description = "Description generated during KVN import."}))),
      dtmDefinition_(findOrAddDefinition(
          textProperty(SdxSubKind::Standard, "CgPoint.DTMAttribute",
                       {.displayName = "DTMAttribute",
                        .description = "LandXML CgPoint.DTMAttribute generated during KVN import."}))) {}

QorvSvKvnTranslator QorvSvKvnPointImportController::buildTranslator() const {
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    return QorvSvKvnTranslator({.sym = importSettings().getSYMFileName(),
                                .dis = importSettings().getDISFileName(),
                                .rpt = importSettings().getRPTFileName(),
                                .codeSet = user ? user->getCurrentF2FDefinitionFilePath() : Path()});
}

void QorvSvKvnPointImportController::filePass(QorvSvKvnDataFileReader& reader) {
    // Names learned from an earlier file would otherwise go to figures of this one that have the
    // same plain name.
    translator_.clearFigureNameMap();
    QorvSvKvnPoint point;
    std::string badField;
    for (bool more = reader.rewind(); more; more = reader.readLine()) {
        const auto record = reader.parseRecord();
        // These are the tests of `run`. If a line counted in one pass but not in the other, later
        // figures would get other numbers and miss their entries in the name map.
        if (record && !holdsNul(reader) && parseKvnPointRecord(point, *record, badField))
            translator_.preparePoint(point);
    }
    // The second pass has to open and count the figures from the start again; the learned names
    // stay for it.
    translator_.clearLineMap();
    translator_.clearPrefixCounts();
}

bool QorvSvKvnPointImportController::run() {
    const Path& file = importSettings().getFileName();
    QorvSvKvnDataFileReader reader(file);
    if (!reader.open()) return false;
    filePass(reader);

    const auto total = static_cast<std::int64_t>(reader.getRecordCountEstimate());
    ProgressMeter progress(format(Text::ImportingPoints, total), total);
    bool handledAny = false;
    bool cancelled = false;
    // One point serves all lines, so that its line flag carries over.
    QorvSvKvnPoint point;
    for (bool more = reader.rewind(); more && !cancelled; more = reader.readLine()) {
        progress.advance();
        const auto record = reader.parseRecord();
        if (!record) continue;
        if (holdsNul(reader)) {
            reportMessage(MessageLevel::Error, format(Text::ConflictCaption, file.string()),
                          format(Text::LeftOut, format(Text::FileLine, file.string(), reader.getLineNumber()),
                                 loadText(Text::HoldsNul)));
            continue;
        }
        if (std::string badField; !parseKvnPointRecord(point, *record, badField)) {
            reportMessage(
                MessageLevel::Error, format(Text::ConflictCaption, file.string()),
                format(Text::KvnBadField, reader.getLineNumber(), quoteForMessage(trim(badField)), file.string()));
            continue;
        }
        // The user's cancel is asked for first, so the point in hand is then neither translated
        // nor stored. Any answer of `importPoint` but `ImportCancelled` lets the loop go on.
        cancelled = isUserCancel() || importPoint(point, reader.getLineNumber()) == QorvSvStatus::ImportCancelled;
        handledAny = handledAny || !cancelled;
    }
    // `finishFile` stands first so that it runs even after a cancel or when no point was handled.
    return finishFile(handledAny, FileGroupCommit::BeforeMembersOnly) && handledAny && !cancelled;
}

QorvSvStatus QorvSvKvnPointImportController::importPoint(QorvSvKvnPoint& kvnPoint, std::uint32_t lineNumber) {
    // Translation comes first, since `fillPoint` and `writeAttributes` read the texts and the line
    // flag that it derives.
    translator_.translatePoint(kvnPoint, importSettings().getFileName().native(), lineNumber);
    QorvSvPoint point(&project());
    fillPoint(kvnPoint, point);

    const bool control = kvnPoint.kind == QorvSvKvnPoint::Kind::Control;
    const QorvSvStatus status =
        storePoint(point, lineNumber, control ? QorvSvImportPointType::Control : QorvSvImportPointType::NonControl);
    // The properties are filed under the point's id, so they have to follow the storing. The id
    // decides and not the status: a point that has one gets them whatever `storePoint` answered.
    if (point.getId() != 0) writeAttributes(point.getId(), kvnPoint);
    return status;
}

void QorvSvKvnPointImportController::fillPoint(const QorvSvKvnPoint& kvnPoint, QorvSvPoint& point) const {
    point.setNumber(static_cast<PointNumber>(kvnPoint.number));
    point.setOriginalNumber(static_cast<PointNumber>(kvnPoint.number));
    point.setName(kvnPoint.pointName);
    point.setOriginalName(kvnPoint.pointName);

    // The prefix "EP", the text "Wall,brick" and the figure "EP1" give "EP Wall,brick |EP1". The
    // trim removes the blank that a missing prefix or text would leave at an end.
    std::string description(trim(kvnPoint.prefix + ' ' + kvnPoint.attributeDescription));
    if (const std::string_view codes = trim(kvnPoint.lineworkText); !codes.empty())
        description.append(" |").append(codes);
    point.setDescription(description);

    point.setEasting(projectSettings().toInternalLength(kvnPoint.position.x));
    point.setNorthing(projectSettings().toInternalLength(kvnPoint.position.y));
    point.setElevation(projectSettings().toInternalLength(kvnPoint.position.z));
}

void QorvSvKvnPointImportController::writeAttributes(RecordId pointId, const QorvSvKvnPoint& kvnPoint) {
    const auto write = [&](const QorvDbSvAttributeDefinition& definition, std::string text) {
        // The user may have defined a property of that name, and of another type.
        if (definition.valueType() != PropertyType::Text) return;
        const QorvAttribute value{definition.attributeId(), std::move(text)};
        writePointAttributeRecord(pointId, definition.key(), {&value, 1});
    };
    write(commentDefinition_, kvnPoint.attributeDescription);
    // A flag of `None` counts as feature too. It occurs as long as no translated point was a
    // control point or had a fourth value of 0, 701 or 705.
    write(dtmDefinition_, kvnPoint.lineFlag == QorvSvKvnPoint::LineFlag::Ground ? "ground" : "feature");
}

}  // namespace qorv
