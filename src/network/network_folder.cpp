// The folder of a network lies directly in that of its project. No name may lead anywhere else.
// Where the network's name was taken, the project remembers the one that the folder got instead.

#include <algorithm>

#include <fmt/core.h>

#include "network/members.h"
#include "project/folder_changes.h"
#include "settings/logger.h"
#include "texts/network.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;

Path withSuffix(const Path& path, unsigned number) {
    return findIgnoringCase(fmt::format("{}.{}", path.string(), number));
}

/// The project keeps such a name for a file or folder of its own, whether or not that exists yet.
bool isReserved(const Path& folder) {
    const std::string name = folder.filename().string();
    return startsWithNoCase(name, "Survey.") || equalsNoCase(name, "SurveyCache");
}

Path plainFolderOf(const QorvSvProject& project, std::string_view name) {
    return findIgnoringCase(project.getFolder() / QorvSvNetwork::replaceInvalidFileNameChars(name));
}

std::string substituteKey(RecordId networkId) {
    return fmt::format("NetworkFolder{}", networkId);
}

void forgetSubstitute(const QorvSvProject& project, RecordId networkId) {
    project.executeStatement("DELETE FROM [NamedValue] WHERE [Name]=?", substituteKey(networkId));
}

Path folderOf(const QorvSvProject& project, RecordId networkId, std::string_view name) {
    const std::string substitute = project.getNamedValue<std::string>(substituteKey(networkId)).value_or("");
    const Path folder = plainFolderOf(project, substitute.empty() ? name : substitute);
    return substitute.empty() && (isReserved(folder) || fileExists(folder)) ? withSuffix(folder, 1) : folder;
}

/// True when `folder` is also that of another network, or when that cannot be told.
bool isClaimedByOther(const QorvSvNetwork& network, const Path& folder) {
    const QorvSvProject& project = *network.getOwner();
    bool claimed = false;
    const QorvSvStatus status = guardStorage([&] {
        SqlReader row = project.executeQuery("SELECT [Id],[Name] FROM [Network] WHERE [Id]<>?", network.getId());
        while (!claimed && row.next())
            claimed = equalsNoCase(folderOf(project, row.get<RecordId>(0), row.get<std::string>(1)).native(),
                                   folder.native());
    });
    return claimed || failed(status);
}

}  // namespace

std::string QorvSvNetwork::replaceInvalidFileNameChars(std::string_view name) {
    constexpr std::string_view kInvalid("\\\"/<>?:*|\0", 10);
    const bool onlyDots = name == "." || name == "..";
    std::string result(name);
    std::ranges::replace_if(
        result, [&](char c) { return onlyDots || kInvalid.find(c) != kInvalid.npos; }, '_');
    return result;
}

Path QorvSvNetwork::makeUniquePath(const Path& path) {
    Path candidate = path;
    for (unsigned number = 1; pathExists(candidate); ++number) candidate = withSuffix(path, number);
    return candidate;
}

std::vector<Path> QorvSvNetwork::folderPathsOf(const QorvSvProject& project) {
    std::vector<Path> folders;
    static_cast<void>(guardStorage([&] {
        SqlReader row = project.executeQuery("SELECT [Id],[Name] FROM [Network]");
        while (row.next()) folders.push_back(folderOf(project, row.get<RecordId>(0), row.get<std::string>(1)));
    }));
    return folders;
}

Path QorvSvNetwork::getFolderPath() const {
    return folder_;
}

void QorvSvNetwork::locateFolder() {
    folder_ = folderOf(*getOwner(), getId(), savedName_);
}

bool QorvSvNetwork::ownsFolder() const {
    const std::string name = folder_.filename().string();
    return getOwner()->folderChanges().holds(name) && !fs::is_symlink(folder_) && !isClaimedByOther(*this, folder_);
}

// The folder changes when the work commits (`FolderChanges`); until then the disk holds the old one.

QorvSvStatus QorvSvNetwork::createFolder() {
    const FolderChanges& changes = getOwner()->folderChanges();
    const Path plain = plainFolderOf(*getOwner(), name_);
    folder_ = plain;
    for (unsigned number = 1; changes.holds(folder_.filename().string()) || (folder_ == plain && isReserved(plain));
         ++number)
        folder_ = withSuffix(plain, number);
    savedName_ = name_;
    forgetSubstitute(*getOwner(), getId());
    if (folder_ != plain) getOwner()->setNamedValue(substituteKey(getId()), folder_.filename().string());
    getOwner()->folderChanges().make(folder_.filename().string());
    return QorvSvStatus::Ok;
}

/// A folder that was removed by hand is not made again: only its record changes.
QorvSvStatus QorvSvNetwork::keepFolderInStep() {
    locateFolder();
    FolderChanges& changes = getOwner()->folderChanges();
    // A file where the folder belongs is the user's, and the network's files could never go there.
    if (pathExists(folder_) && !folderExists(folder_) && !changes.isChanging(folder_.filename().string()))
        return QorvSvStatus::CreateFailed;
    if (equalsNoCase(savedName_, name_)) return QorvSvStatus::Ok;

    const Path target = plainFolderOf(*getOwner(), name_);
    if (target != folder_) {
        if (changes.holds(target.filename().string()) || isReserved(target)) {
            name_ = savedName_;
            return QorvSvStatus::CreateFailed;
        }
        // One that is a link, or another network's too, stays as it is, and this one gets a folder of its own.
        if (ownsFolder()) {
            changes.move(folder_.filename().string(), target.filename().string());
        } else if (changes.holds(folder_.filename().string())) {
            changes.make(target.filename().string());
        }
    }
    forgetSubstitute(*getOwner(), getId());
    getOwner()->logFormat(LogSource::Network, Text::LogNetworkRenamed, getId(), savedName_, name_);
    savedName_ = name_;
    folder_ = target;
    return QorvSvStatus::Ok;
}

/// Within the work that deletes the network. Subfolders and read-only files stay, and the folder with them.
void QorvSvNetwork::removeFolder() {
    forgetSubstitute(*getOwner(), getId());
    if (ownsFolder()) getOwner()->folderChanges().remove(folder_.filename().string());
}

}  // namespace qorv
