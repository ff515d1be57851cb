#pragma once

#include <functional>
#include <string>

#include "base/files.h"
#include "query/exchange/document.h"

namespace qorv {

class QorvSvProject;

inline constexpr std::string_view kPackageElement = "Survey_Data_Package";

/// The version that an element of a package carries. A greater major version is not understood.
struct PackageVersion {
    std::int32_t objMajor = 1;
    std::int32_t objMinor = 0;

    // These throw a `DxException`.
    static PackageVersion read(const SvDx::DxContext& context);
    void write(const SvDx::DxContext& context) const;
    void requireUnderstood(const SvDx::DxContext& context) const;

    // For the elements that carry a version of their own. The handler hears of a problem in reading as a warning, and
    // of one in writing as an error; then these give false, or cancel.
    static bool readUnderstood(const SvDx::DxContext& context, PackageVersion& version);
    bool writeReported(const SvDx::DxContext& context) const;
};

/// Where and by whom a package was written.
struct QorvSvDxPackageData {
    PackageVersion version = {};
    Guid externalId = {};
    std::string originalName = {};
    /// It may be a path of another system.
    std::string originalPath = {};
    std::string userId = {};
    std::string computerName = {};
};

/// The project that a package came from.
struct QorvSvDxProjectData {
    PackageVersion version = {};
    Guid externalId = {};
    std::string name = {};
    std::string localPath = {};
};

struct PackageHeaders {
    QorvSvDxPackageData package;
    QorvSvDxProjectData project;
};

// Every operation on an element of a package throws a `DxException` when the element has the wrong name. Any other
// problem goes to the handler, and then either cancels the exchange or makes the operation give up that element.

struct QorvSvDxPackage {
    static bool read(const SvDx::DxContext& context, QorvSvDxPackageData& data);
    static bool write(const SvDx::DxContext& context, const QorvSvDxPackageData& data);
};

struct QorvSvDxProject {
    static bool read(const SvDx::DxContext& context, QorvSvDxProjectData& data);
    static bool write(const SvDx::DxContext& context, const QorvSvDxProjectData& data);
};

/// Throws `HeaderUnreadable` when one of the two was given up.
void readPackageHeaders(const SvDx::DxContext& root, PackageHeaders& headers);
bool writePackageHeaders(const SvDx::DxContext& root, const PackageHeaders& headers);

/// Has `write` fill a new package, and saves it to the file that was found unless that gives false; the package names
/// it as it was given.
bool writePackageFile(const QorvSvProject& project, const FileTarget& file, SvDx::DxEventHandler& handler,
                      const std::function<bool(const SvDx::DxContext& root, const PackageHeaders&)>& write);
/// False when there is no such file, or `read` gives false.
bool readPackageFile(const Path& path, SvDx::DxEventHandler* handler,
                     const std::function<bool(const SvDx::DxContext& root)>& read);

/// The name without folder and extension. Both kinds of slash separate.
std::string fileTitleOf(std::string_view path);

}  // namespace qorv
