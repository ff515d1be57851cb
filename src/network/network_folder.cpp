// The folder of a network lies directly in that of its project. No name may lead anywhere else.

#include <algorithm>

#include <fmt/core.h>

#include "network/members.h"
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

/// True when the name of another network maps to `folder`.
bool isClaimedByOther(const QorvSvNetwork& network, const Path& folder) {
    const auto names = guardStorage([&]() -> StatusOr<std::vector<std::string>> {
        return network.getOwner()->queryColumn<std::string>("SELECT [Name] FROM [Network] WHERE [Id]<>?",
                                                            network.getId());
    });
    return !names || std::ranges::any_of(names.value, [&](const std::string& name) {
        return equalsNoCase(QorvSvNetwork::replaceInvalidFileNameChars(name), folder.filename().string());
    });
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

Path QorvSvNetwork::getFolderPath() const {
    if (!folder_.empty()) static_cast<void>(createFolders(folder_));
    return folder_;
}

void QorvSvNetwork::setFolderPath(const Path& folder) {
    folder_ = trim(folder.native());
    getFolderPath();
}

/// The folder was made under the first free name of "Base", "Base.1"..., so it is the last of those that exists.
void QorvSvNetwork::locateFolder() {
    const Path plain = plainFolderOf(*getOwner(), savedName_);
    folder_ = isReserved(plain) || fileExists(plain) ? withSuffix(plain, 1) : plain;
    for (unsigned number = 1; pathExists(withSuffix(plain, number)); ++number) {
        const Path candidate = withSuffix(plain, number);
        if (folderExists(candidate) && !isClaimedByOther(*this, candidate)) folder_ = candidate;
    }
}

bool QorvSvNetwork::ownsFolder() const {
    return folderExists(folder_) && !fs::is_symlink(folder_) && !isClaimedByOther(*this, folder_);
}

QorvSvStatus QorvSvNetwork::createFolder() {
    const Path plain = plainFolderOf(*getOwner(), name_);
    folder_ = plain;
    for (unsigned number = 1; pathExists(folder_) || (folder_ == plain && isReserved(plain)); ++number)
        folder_ = withSuffix(plain, number);
    savedName_ = name_;
    return createFolders(folder_) ? QorvSvStatus::Ok : QorvSvStatus::CreateFailed;
}

QorvSvStatus QorvSvNetwork::keepFolderInStep() {
    locateFolder();
    if (!createFolders(folder_)) return QorvSvStatus::CreateFailed;
    if (equalsNoCase(savedName_, name_)) return QorvSvStatus::Ok;

    const Path target = plainFolderOf(*getOwner(), name_);
    if (target != folder_) {
        std::error_code error;
        const bool isFree = !pathExists(target) && !isReserved(target);
        if (isFree && ownsFolder()) fs::rename(folder_, target, error);
        if (!isFree || error || !createFolders(target)) {
            name_ = savedName_;
            return QorvSvStatus::CreateFailed;
        }
    }
    getOwner()->logFormat(LogSource::Network, Text::LogNetworkRenamed, getId(), savedName_, name_);
    savedName_ = name_;
    folder_ = target;
    return QorvSvStatus::Ok;
}

/// Subfolders and read-only files stay, and the folder with them.
void QorvSvNetwork::removeFolder() {
    if (!ownsFolder()) return;
    for (const Path& entry : listFolder(folder_)) {
        if (fileExists(entry) && !isReadOnly(entry)) removeFile(entry);
    }
    std::error_code ignored;
    fs::remove(folder_, ignored);
}

}  // namespace qorv
