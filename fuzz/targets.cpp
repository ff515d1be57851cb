#include "fuzz/targets.h"

#include <stdexcept>

#include <boost/crc.hpp>
#include <fmt/core.h>

#include "app/survey_app.h"
#include "base/text.h"
#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "drawing/audit.h"
#include "drawing/database.h"
#include "engineering/display_rep.h"
#include "land/point_file_format.h"
#include "linework/code_definition_file.h"
#include "linework/sdb_output_handler.h"
#include "linework/sdb_point_sequence.h"
#include "plot/plot.h"
#include "points/import/import_entry.h"
#include "points/import_event.h"
#include "project/info_file.h"
#include "project/project.h"
#include "project/project_scopes.h"
#include "query/exchange/query_exchange.h"
#include "query/high_level_query.h"
#include "query/query_results.h"
#include "settings/import_settings.h"
#include "settings/project_settings.h"

namespace qorv::fuzz {
namespace {

/// A refusal is as good an answer as any.
void ignore(const auto&) {}

void require(bool condition, const char* fault) {
    if (!condition) throw std::logic_error(fault);
}

Path write(const Path& file, std::string_view bytes) {
    require(replaceFile(file, bytes), "cannot write the input");
    return file;
}

/// A new project, open for as long as it exists.
struct ScratchProject : QorvSvProject {
    explicit ScratchProject(const Path& scratch) : QorvSvProject(scratch / "Site", "Site") {
        require(succeeded(open()), "cannot make a project");
    }
    ~ScratchProject() override { close(); }
};

QorvSvTransientImportSettings importSettings(const Path& file, std::string_view format) {
    QorvSvTransientImportSettings settings;
    settings.initFromUserSettings(QorvSvImportSource::PointFile);
    settings.setFileList({file});
    settings.setPointFileFormat(std::string(format));
    return settings;
}

void importInto(QorvSvProject& project, QorvSvTransientImportSettings settings) {
    const QorvSvProjectImportWrapper wrapper(&project);
    QorvSvIdList events;
    ignore(importPointFiles(settings, nullptr, &project, nullptr, nullptr, events));
}

/// A first line "#layout COLUMNS [DELIMITER [ZONE]]" chooses the layout, and the zone of the project; as a comment, the
/// reader passes over it. Without one the file is read as PNEZD.
void feedPointFile(std::string_view bytes, const Path& scratch) {
    constexpr std::string_view kLayout = "#layout ";
    constexpr std::string_view kFormatName = "Fuzzed";
    ScratchProject project(scratch);
    std::string_view format = PointFileFormats::kDefault;
    if (bytes.starts_with(kLayout)) {
        const std::string_view header = bytes.substr(kLayout.size());
        const std::string_view firstLine = trimRight(header.substr(0, header.find('\n')), "\r");
        const std::vector<std::string_view> words = splitWords(firstLine, " ");
        const auto columns = words.empty() ? std::nullopt : parsePointFileColumns(words[0]);
        auto formats = PointFileFormats::load();
        if (!columns || !formats) return;
        const std::string_view delimiter = words.size() > 1 ? words[1] : "";
        ignore(formats->remove(kFormatName));
        if (!formats->add({.name = std::string(kFormatName),
                           .columns = *columns,
                           .delimiter = delimiter.size() == 1 ? std::optional(delimiter[0]) : std::nullopt}) ||
            !formats->save()) {
            return;
        }
        if (words.size() > 2) project.getSettings()->setZone(std::string(words[2]));
        format = kFormatName;
    }
    importInto(project, importSettings(write(scratch / "points.csv", bytes), format));
}

/// Form feeds divide the input into the point file, the table of point codes and the table of attribute texts.
void feedKvn(std::string_view bytes, const Path& scratch) {
    const auto nextFile = [&](const char* name) {
        const std::string_view contents = bytes.substr(0, bytes.find('\f'));
        bytes.remove_prefix(std::min(bytes.size(), contents.size() + 1));
        return write(scratch / name, contents);
    };
    ScratchProject project(scratch);
    QorvSvTransientImportSettings settings = importSettings(nextFile("points.kvn"), getSurveyApplicationGuidText());
    settings.setSYMFileName(nextFile("codes.sym"));
    settings.setRPTFileName(nextFile("codes.rpt"));
    importInto(project, settings);
}

/// Each line describes one point of a zigzag, which has points in a straight line and points that coincide.
void feedDescriptions(std::string_view bytes, const Path& scratch) {
    constexpr int kNorthings[] = {0, 10, 20, 25, 25, 15, -5};
    constexpr int kEastings[] = {0, 0, 0, 10, 10, 30, 20};
    std::string points;
    std::size_t count = 0;
    for (const std::string_view description : splitLines(bytes)) {
        const std::size_t corner = count++ % std::size(kNorthings);
        points += fmt::format("{},{},{},{},{}\n", count, kNorthings[corner], kEastings[corner], count, description);
    }
    ScratchProject project(scratch);
    importInto(project, importSettings(write(scratch / "points.csv", points), PointFileFormats::kDefault));

    QorvSvLwSdbOutputHandler output(&project);
    ignore(QorvSvImportEvent::processLineworkForPoints(&project, {}, LwPointSelector::All, 0,
                                                       QorvSvLwCodeDefinitionF2F_XDef(), nullptr, output));
}

void feedTable(std::string_view bytes, const Path& scratch) {
    const Path file = write(scratch / "table.f2f_xdef", bytes);
    ignore(QorvSvLwCodeDefinitionF2F_XDef().loadFile(file));
    ignore(QorvSvEquipmentDbXDef().loadFrom(file));
    ignore(QorvSvFigurePrefixDbXDef().loadFrom(file));
}

void feedPackage(std::string_view bytes, const Path& scratch) {
    const Path file = write(scratch / "package.qml", bytes);
    ScratchProject project(scratch);
    QorvSvDxQssHighLevelQueryEventHandler handler;
    ignore(QorvSvDxExtendedPropertiesDocument::ImportExtendedPropertyDefinitions(&project, file, handler));

    QorvQssHighLevelQueryList queries;
    ignore(QorvSvDxQssHighLevelQueryDocument::ImportSurveyQueries(&project, file, queries, handler));
    for (auto& query : queries) {
        QorvQssQueryResultsMap results;
        ignore(query.execute(results));
    }
}

void feedSettings(std::string_view bytes, const Path& scratch) {
    ignore(QorvSvProjectSettings(nullptr).importFromFile(write(scratch / "settings.txt", bytes)));
}

void feedDefinitions(std::string_view bytes, const Path& scratch) {
    ScratchProject project(scratch);
    ignore(project.readExtendedPropertyDefinitions(write(scratch / "properties.sdx_def", bytes)));
    std::vector<std::string> lines;
    ignore(project.writeExtendedPropertyDefinitions(lines));
}

void feedInfoFile(std::string_view bytes, const Path& scratch) {
    QorvSvSurveySdbxInfo info(write(scratch / "Survey.sqlite.info", bytes));
    ignore(info.read());
    ignore(info.databaseHeader());
    ignore(info.write());
}

/// The input lacks the file's first line and its checksum, which would stop every changed input at the door.
void feedDrawing(std::string_view bytes, const Path&) {
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    const std::uint32_t checksum = crc.checksum();
    std::string file = "VELMORA DRAWING\n";
    file.append(bytes).append(reinterpret_cast<const char*>(&checksum), sizeof checksum);

    std::unique_ptr<Database> drawing;
    if (Database::fromBytes(file, drawing) != DrawingStatus::Ok) return;
    const DisplayDispatcher display;
    ignore(plotAsSvg(*drawing, [&](DrawContext& context) { display.draw(context, *drawing); }, {}));
    ignore(auditDatabase(*drawing, AuditMode::Fix));
    ignore(drawing->toBytes(file));
}

constexpr Target kTargets[] = {
    {"definitions", feedDefinitions},
    {"descriptions", feedDescriptions},
    {"drawing", feedDrawing},
    {"info", feedInfoFile},
    {"kvn", feedKvn},
    {"package", feedPackage},
    {"points", feedPointFile},
    {"settings", feedSettings},
    {"table", feedTable},
};

}  // namespace

std::span<const Target> targets() {
    return kTargets;
}

}  // namespace qorv::fuzz
