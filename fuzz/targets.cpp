#include "fuzz/targets.h"

#include <algorithm>
#include <stdexcept>

#include <boost/crc.hpp>
#include <fmt/core.h>

#include "app/survey_app.h"
#include "base/environment.h"
#include "base/profile.h"
#include "base/scope.h"
#include "base/text.h"
#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "drawing/audit.h"
#include "drawing/database.h"
#include "engineering/display_rep.h"
#include "land/point_file_format.h"
#include "linework/code_definition_file.h"
#include "linework/engine.h"
#include "linework/memory_point_sequence.h"
#include "linework/output_handler.h"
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
#include "settings/user_setting_table.h"
#include "settings/user_settings.h"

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

/// Takes the bytes up to the first `separator`, or all of them.
std::string_view takePart(std::string_view& bytes, char separator) {
    const std::string_view part = bytes.substr(0, bytes.find(separator));
    bytes.remove_prefix(std::min(bytes.size(), part.size() + 1));
    return part;
}

/// A new project, open for as long as it exists. Making one takes far longer than copying the files of one that was
/// made before, so the first is kept closed in `shared` and the others are copies of it.
struct ScratchProject : QorvSvProject {
    ScratchProject(const Path& scratch, const Path& shared) : QorvSvProject(scratch / "Site", "Site") {
        const Path made = shared / "Site";
        if (!fileExists(made / "Survey.sqlite")) {
            QorvSvProject first(made, "Site");
            require(succeeded(first.open()), "cannot make a project");
            first.close();
        }
        std::filesystem::copy(made, getFolder(), std::filesystem::copy_options::recursive);
        require(succeeded(open()), "cannot open a copy of a new project");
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

void feedPointFile(std::string_view bytes, const Path& scratch, const Path& shared) {
    ScratchProject project(scratch, shared);
    importInto(project, importSettings(write(scratch / "points.csv", bytes), PointFileFormats::kDefault));
}

/// Form feeds divide the input into the point file and the tables of point codes (SYM), attribute texts (RPT) and
/// further point codes (DIS).
void feedKvn(std::string_view bytes, const Path& scratch, const Path& shared) {
    const auto nextFile = [&](const char* name) { return write(scratch / name, takePart(bytes, '\f')); };
    ScratchProject project(scratch, shared);
    QorvSvTransientImportSettings settings = importSettings(nextFile("points.kvn"), getSurveyApplicationGuidText());
    settings.setSYMFileName(nextFile("codes.sym"));
    settings.setRPTFileName(nextFile("codes.rpt"));
    settings.setDISFileName(nextFile("codes.dis"));
    importInto(project, settings);
}

/// The first line names the format: one that is built in, or a line of the user's file of formats, which defines it.
/// The rest is the point file.
void feedFormattedPointFile(std::string_view bytes, const Path& scratch, const Path& shared) {
    const std::string_view format = takePart(bytes, '\n');
    const ScopeExit forget([] { removeFile(PointFileFormats::file()); });
    if (format.find('\t') != format.npos) {
        require(createFolders(userDataFolder()), "cannot make the user data folder");
        write(PointFileFormats::file(), format);
    }
    ScratchProject project(scratch, shared);
    importInto(project, importSettings(write(scratch / "points.txt", bytes), format.substr(0, format.find('\t'))));
}

/// The point of a zigzag for each line, which has points in a straight line and points that coincide.
Point3d zigzag(std::size_t line) {
    constexpr double kNorthings[] = {0, 10, 20, 25, 25, 15, -5};
    constexpr double kEastings[] = {0, 0, 0, 10, 10, 30, 20};
    const std::size_t corner = line % std::size(kNorthings);
    return {kEastings[corner], kNorthings[corner], static_cast<double>(line + 1)};
}

/// Each line describes one point. The engine reads them in memory, which is many times faster than through a project.
void feedDescriptions(std::string_view bytes, const Path&, const Path&) {
    QorvSvLwMemoryPointSequence points;
    QorvSvLwPointDataBuffer point;
    for (const std::string_view description : splitLines(bytes)) {
        const std::size_t line = points.records().size();
        point.setNumber(static_cast<std::uint32_t>(line + 1));
        point.setPosition(zigzag(line));
        point.setDescription(description);
        points.addPoint(point);
    }
    QorvSvLwEngine engine;
    require(engine.initialize() == LwStatus::Ok, "cannot start the linework engine");
    QorvSvLwOutputHandler output;
    ignore(engine.run(points, QorvSvLwCodeDefinition(), output, nullptr));
}

/// Imports the points of the descriptions into a project, makes their figures and stores them there.
void runLineworkInProject(std::string_view descriptions, const QorvSvLwCodeDefinition& codes, const Path& scratch,
                          const Path& shared) {
    std::string points;
    std::size_t line = 0;
    for (const std::string_view description : splitLines(descriptions)) {
        const Point3d at = zigzag(line++);
        points += fmt::format("{},{},{},{},{}\n", line, at.y, at.x, at.z, description);
    }
    ScratchProject project(scratch, shared);
    importInto(project, importSettings(write(scratch / "points.csv", points), PointFileFormats::kDefault));

    QorvSvLwSdbOutputHandler output(&project);
    ignore(QorvSvImportEvent::processLineworkForPoints(&project, QorvSvLineworkSequence::ByImportOrder,
                                                       LwPointSelector::All, 0, codes, nullptr, output));
}

/// A code-set file, then a form feed and descriptions, which are read by that code set in a project. What it loads
/// must read back as it was after it has been saved.
void feedCodeSet(std::string_view bytes, const Path& scratch, const Path& shared) {
    QorvSvLwCodeDefinitionF2F_XDef codes;
    if (codes.loadFile(write(scratch / "Codes.f2f_xdef", takePart(bytes, '\f'))) != LwStatus::Ok) return;
    require(codes.saveAs(scratch / "Saved.f2f_xdef") == LwStatus::Ok, "cannot save a code set");
    QorvSvLwCodeDefinitionF2F_XDef saved;
    require(saved.loadFile(scratch / "Saved.f2f_xdef") == LwStatus::Ok && saved == codes,
            "a saved code set reads back otherwise");
    runLineworkInProject(bytes, codes, scratch, shared);
}

void feedTable(std::string_view bytes, const Path& scratch, const Path&) {
    const Path file = write(scratch / "table.f2f_xdef", bytes);
    ignore(QorvSvLwCodeDefinitionF2F_XDef().loadFile(file));
    ignore(QorvSvEquipmentDbXDef().loadFrom(file));
    ignore(QorvSvFigurePrefixDbXDef().loadFrom(file));
}

void feedPackage(std::string_view bytes, const Path& scratch, const Path& shared) {
    const Path file = write(scratch / "package.qml", bytes);
    ScratchProject project(scratch, shared);
    QorvSvDxQssHighLevelQueryEventHandler handler;
    ignore(QorvSvDxExtendedPropertiesDocument::ImportExtendedPropertyDefinitions(&project, file, handler));

    QorvQssHighLevelQueryList queries;
    ignore(QorvSvDxQssHighLevelQueryDocument::ImportSurveyQueries(&project, file, queries, handler));
    for (auto& query : queries) {
        QorvQssQueryResultsMap results;
        ignore(query.execute(results));
    }
}

void feedSettings(std::string_view bytes, const Path& scratch, const Path&) {
    ignore(QorvSvProjectSettings(nullptr).importFromFile(write(scratch / "settings.txt", bytes)));
}

/// The input is the user's profile, whose paths are made to lie in `scratch`: loading it makes a folder. What loads
/// must load again as it was after it has been saved.
void feedProfile(std::string_view bytes, const Path& scratch, const Path&) {
    std::string profile(bytes);
    std::ranges::replace(profile, '/', '_');
    const Path folder = std::filesystem::current_path();
    std::filesystem::current_path(scratch);
    QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    const ScopeExit restore([&] {
        removeFile(Profile::file());
        static_cast<void>(settings.load());
        std::filesystem::current_path(folder);
    });
    require(createFolders(userDataFolder()), "cannot make the user data folder");
    write(Profile::file(), profile);
    if (failed(settings.load())) return;

    std::vector<SettingValue> values;
    for (const UserSetting& setting : userSettingTable()) values.push_back(settings.getValue(setting));
    ignore(settings.getCurrentF2FDefinitionFilePath());
    ignore(settings.getLoggingXslFilePath());
    QorvSvTransientImportSettings().initFromUserSettings(QorvSvImportSource::PointFile);

    // Something must change for the settings to be saved.
    settings.setUseFieldToFinish(!settings.getUseFieldToFinish());
    settings.setUseFieldToFinish(!settings.getUseFieldToFinish());
    require(succeeded(settings.save()) && succeeded(settings.load()), "cannot save and load the user settings");
    for (std::size_t i = 0; i < values.size(); ++i)
        require(settings.getValue(userSettingTable()[i]) == values[i], "a saved user setting reads back otherwise");
}

void feedDefinitions(std::string_view bytes, const Path& scratch, const Path& shared) {
    ScratchProject project(scratch, shared);
    ignore(project.readExtendedPropertyDefinitions(write(scratch / "properties.sdx_def", bytes)));
    std::vector<std::string> lines;
    ignore(project.writeExtendedPropertyDefinitions(lines));
}

void feedInfoFile(std::string_view bytes, const Path& scratch, const Path&) {
    QorvSvSurveySdbxInfo info(write(scratch / "Survey.sqlite.info", bytes));
    ignore(info.read());
    ignore(info.databaseHeader());
    ignore(info.write());
}

/// The input lacks the file's first line and its checksum, which would stop every changed input at the door.
void feedDrawing(std::string_view bytes, const Path&, const Path&) {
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
    {"codeset", feedCodeSet},
    {"definitions", feedDefinitions},
    {"descriptions", feedDescriptions},
    {"drawing", feedDrawing},
    {"formats", feedFormattedPointFile},
    {"info", feedInfoFile},
    {"kvn", feedKvn},
    {"package", feedPackage},
    {"points", feedPointFile},
    {"profile", feedProfile},
    {"settings", feedSettings},
    {"table", feedTable},
};

}  // namespace

std::span<const Target> targets() {
    return kTargets;
}

}  // namespace qorv::fuzz
