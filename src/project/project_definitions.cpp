/*
 * Moves the definitions of extended properties between text files and the schema stored with a
 * project. Reading goes from readSdxDefinitions, which picks the user's default file, through
 * readExtendedPropertyDefinitions to syncExtendedPropertySchema, which applies the lines. Writing
 * puts the user's header lines before those made from the schema. The schema is opened anew for
 * each task, and a pointer that comes back empty is reported as NotOpen.
 */
#include "base/messages.h"
#include "base/text.h"
#include "project/project.h"
#include "project/side_database.h"
#include "settings/user_settings.h"
#include "surveytree/definitions_text.h"
#include "surveytree/object_pointers.h"

namespace qorv {
namespace {

/// The comment lines that the user wants at the top of every export.
std::vector<std::string> readHeaderTemplate() {
    const Path file = findIgnoringCase(QorvSvUserSettings::getSurveyContentFolder() / kDefinitionsHeaderFile);
    // A file that is missing or unreadable gives no header lines and is no error.
    const std::string text = QorvSvUserSettings::isReadableUserFile(file) ? readTextFile(file).value_or("") : "";
    std::vector<std::string> lines;
    for (const std::string_view line : splitLines(text)) lines.push_back(std::string(line) + '\n');
    return lines;
}

}  // namespace

QorvSvStatus QorvSvProject::readSdxDefinitions() {
    if (!sdxDatabase()) return QorvSvStatus::SdxUnavailable;
    if (!hasSdxDatabaseHooks()) return QorvSvStatus::SdxMissing;
    if (!isOpen()) return QorvSvStatus::NotOpen;

    sdxDatabase()->setLinearUnit(HostUnit::Meter);
    // A project has a schema from the start, so that readers find one.
    QorvDbSvSdxSchemaPointer(this, OpenMode::Write).release();

    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    // The schema was opened for writing by now, so a user without a defaults file still has a
    // project with one.
    if (!user || user->getSdxDefaultsFile().empty()) return QorvSvStatus::SdxNoDefaultsFile;
    // A setting of "Site" leads to "Site.SDX_DEF", in any case.
    const Path file = findIgnoringCase(Path(user->getSdxDefaultsPath()) / (user->getSdxDefaultsFile() + ".SDX_DEF"));
    if (!QorvSvUserSettings::isReadableUserFile(file)) return QorvSvStatus::SdxNoDefaultsFile;
    return readExtendedPropertyDefinitions(file);
}

QorvSvStatus QorvSvProject::readExtendedPropertyDefinitions(const Path& file) {
    const std::optional<std::string> text = readTextFile(file);
    if (!text) return QorvSvStatus::SdxNoDefaultsFile;
    // These are views into text, which must outlive them; the call below copies them into strings.
    const std::vector<std::string_view> lines = splitLines(*text);
    std::vector<std::string> messages;
    // The messages are reported whatever the status is.
    const QorvSvStatus status = syncExtendedPropertySchema({lines.begin(), lines.end()}, messages);
    // The defaults of a new project are read unasked, so a line is named with its file.
    for (const std::string& message : messages) {
        reportMessage(MessageLevel::Error, loadText(Text::DefinitionsCaption),
                      fmt::format("{}: {}", file.string(), message));
    }
    return status;
}

QorvSvStatus QorvSvProject::writeExtendedPropertyDefinitions(std::vector<std::string>& lines) {
    // Replaces what the caller had in lines; the header stays there even if NotOpen follows.
    lines = readHeaderTemplate();
    const QorvDbSvSdxSchemaPointer schema(this, OpenMode::Read);
    if (!schema) return QorvSvStatus::NotOpen;
    for (std::string& line : writeDefinitionLines(*schema.object())) lines.push_back(std::move(line));
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvProject::syncExtendedPropertySchema(const std::vector<std::string>& lines,
                                                       std::vector<std::string>& messages) {
    // Without a schema, messages is left untouched.
    const QorvDbSvSdxSchemaPointer schema(this, OpenMode::Write);
    return schema ? applyDefinitionLines(*schema.object(), lines, messages) : QorvSvStatus::NotOpen;
}

}  // namespace qorv
