/*
 * Reads and writes the two headers of a package, one on the root element and one on its project
 * child, and wraps whole package files around callbacks. Attribute tables let one pair of header
 * templates serve both data types. On writing, the headers are built from the project and the
 * path, the callback fills a new document, and the result is saved if the callback agrees. On
 * reading, the callback gets the root of the loaded document. Problems travel as exceptions up to
 * the nearest `attempt`, which turns them into false or cancels the exchange.
 */
#include "query/exchange/package.h"

#include "base/environment.h"
#include "project/project.h"
#include "project/util/file_utils.h"

namespace qorv {
namespace {

using SvDx::DxContext;
using SvDx::DxError;
using SvDx::Severity;
using enum SvDx::Presence;

constexpr std::string_view kProjectElement = "Project";
constexpr std::string_view kExternalId = "external_id";

// Pairs an attribute name with the member that holds its text, so one more text needs one more
// table row and no change to the header templates.
template <class Data>
struct TextAttribute {
    std::string_view name;
    std::string Data::*member;
};

constexpr TextAttribute<QorvSvDxPackageData> kPackageTexts[] = {{"original_name", &QorvSvDxPackageData::originalName},
                                                                {"original_path", &QorvSvDxPackageData::originalPath},
                                                                {"user_id", &QorvSvDxPackageData::userId},
                                                                {"computer_name", &QorvSvDxPackageData::computerName}};
constexpr TextAttribute<QorvSvDxProjectData> kProjectTexts[] = {{"name", &QorvSvDxProjectData::name},
                                                                {"local_path", &QorvSvDxProjectData::localPath}};

// The version comes first, so a missing version number throws before any member is touched. An
// absent id becomes a default Guid and an absent text becomes empty, replacing whatever `data`
// held before.
void readHeader(const DxContext& context, auto& data, const auto& texts) {
    data.version = PackageVersion::read(context);
    data.externalId = context.attributeGuid(kExternalId, Optional).value_or(Guid());
    for (const auto& text : texts) data.*text.member = context.attributeText(text.name, Optional).value_or("");
}

// Writes the default version of `PackageVersion`, not `data.version`: a header that was read with
// 0.9 goes out as 1.0.
void writeHeader(const DxContext& context, const auto& data, const auto& texts) {
    PackageVersion().write(context);
    context.setAttributeGuid(kExternalId, data.externalId);
    for (const auto& text : texts) context.setAttributeText(text.name, data.*text.member, Optional);
}

}  // namespace

// Both numbers are required, and the dereferences rely on that: a missing one has to throw before
// they are reached.
PackageVersion PackageVersion::read(const DxContext& context) {
    return {*context.attributeInt32("obj_major", Required), *context.attributeInt32("obj_minor", Required)};
}

void PackageVersion::write(const DxContext& context) const {
    context.setAttributeInt32("obj_major", objMajor);
    context.setAttributeInt32("obj_minor", objMinor);
}

// Compares major numbers alone: against the default 1.0, a version 1.7 passes, while 2.0 throws
// with 2 as the detail.
void PackageVersion::requireUnderstood(const DxContext& context) const {
    if (objMajor > PackageVersion().objMajor) context.raiseError(context.name(), DxError::NewerVersion, objMajor);
}

bool PackageVersion::readUnderstood(const DxContext& context, PackageVersion& version) {
    return context.attempt(Severity::Warning, [&] {
        // Assigned before the check, so after a false `version` may hold the newer numbers that
        // were read.
        version = read(context);
        version.requireUnderstood(context);
    });
}

bool PackageVersion::writeReported(const DxContext& context) const {
    return context.attempt(Severity::Error, [&] { write(context); });
}

bool QorvSvDxPackage::read(const DxContext& context, QorvSvDxPackageData& data) {
    // Stands outside the attempt, so that a wrong name reaches the caller as an exception, while
    // problems with the attributes end in false.
    context.expectName(kPackageElement);
    return context.attempt(Severity::Error, [&] {
        readHeader(context, data, kPackageTexts);
        // Comes after the whole header, so `data` is filled even when a newer major version makes
        // the result false.
        data.version.requireUnderstood(context);
    });
}

bool QorvSvDxPackage::write(const DxContext& context, const QorvSvDxPackageData& data) {
    context.expectName(kPackageElement);
    return context.attempt(Severity::Error, [&] { writeHeader(context, data, kPackageTexts); });
}

bool QorvSvDxProject::read(const DxContext& context, QorvSvDxProjectData& data) {
    context.expectName(kProjectElement);
    return context.attempt(Severity::Error, [&] { readHeader(context, data, kProjectTexts); });
}

bool QorvSvDxProject::write(const DxContext& context, const QorvSvDxProjectData& data) {
    context.expectName(kProjectElement);
    return context.attempt(Severity::Error, [&] {
        writeHeader(context, data, kProjectTexts);
        data.version.requireUnderstood(context);
    });
}

void readPackageHeaders(const DxContext& root, PackageHeaders& headers) {
    // By the time `read` gives false, the problem itself has been dealt with there. This second
    // exception keeps the caller from going on with half a header.
    if (!QorvSvDxPackage::read(root, headers.package)) root.raiseError(root.name(), DxError::HeaderUnreadable);
    // A package without this element is accepted, and `headers.project` then stays as it was.
    const std::optional<DxContext> project = root.child(kProjectElement);
    if (project && !QorvSvDxProject::read(*project, headers.project))
        root.raiseError(kProjectElement, DxError::HeaderUnreadable);
}

bool writePackageHeaders(const DxContext& root, const PackageHeaders& headers) {
    // The && ends at the first false, so no project element is created when the package header
    // could not be written.
    return QorvSvDxPackage::write(root, headers.package) &&
           QorvSvDxProject::write(root.createChild(kProjectElement), headers.project);
}

namespace {

PackageHeaders headersOf(const QorvSvProject& project, const Path& path) {
    std::error_code unknownFolder;
    // With the error code, a failure to resolve the path gives an empty one, and so an empty
    // title, instead of an exception. Normalizing turns "/work/tmp/../a.xml" into "/work/a.xml".
    const std::string fullPath = std::filesystem::absolute(path, unknownFolder).lexically_normal().string();
    // The package gets a new id at each call, while the project part carries the project's own
    // lasting id.
    return PackageHeaders{.package = {.externalId = Guid::generate(),
                                      .originalName = fileTitleOf(fullPath),
                                      .originalPath = fullPath,
                                      .userId = userName(),
                                      .computerName = computerName()},
                          .project = {.externalId = project.getProjectGuid(),
                                      .name = project.getName(),
                                      .localPath = project.getFolder().string()}};
}

}  // namespace

bool writePackageFile(const QorvSvProject& project, const FileTarget& file, SvDx::DxEventHandler& handler,
                      const std::function<bool(const DxContext&, const PackageHeaders&)>& write) {
    QorvSvXercesDomDxDocument document(&handler, kPackageElement);
    // When `write` gives false, `save` is not reached.
    return write(document.create(), headersOf(project, file.named())) && document.save(file);
}

bool readPackageFile(const Path& path, SvDx::DxEventHandler* handler,
                     const std::function<bool(const DxContext&)>& read) {
    QorvSvXercesDomDxDocument document(handler, kPackageElement);
    // `read` runs only after a successful load, which the dereference of the root depends on. The
    // document is local, so callbacks have to copy what they want to keep.
    return document.load(path) && read(*document.root());
}

std::string fileTitleOf(std::string_view path) {
    // Without a slash, npos + 1 wraps around to 0 and the whole text is kept. In
    // "C:\data\Wells.xml" the last slash is at 7, so the title starts at 8 and ends up as "Wells".
    std::string title(path.substr(path.find_last_of("/\\") + 1));
    removeFileExtension(title);
    return title;
}

}  // namespace qorv
