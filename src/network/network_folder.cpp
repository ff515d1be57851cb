// The folder of a network lies directly in that of its project. No name may lead anywhere else.
// Where the network's name was taken, the project remembers the one that the folder got instead.

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <utility>

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/messages.h"
#include "network/members.h"
#include "project/folder_changes.h"
#include "project/project_files.h"
#include "settings/logger.h"
#include "texts/network.h"
#include "texts/project.h"

namespace qorv {
namespace {

std::string numbered(std::string_view name, unsigned number) {
    return fmt::format("{}.{}", name, number);
}

std::string substituteKey(RecordId networkId) {
    return fmt::format("NetworkFolder{}", networkId);
}

void forgetSubstitute(const QorvSvProject& project, RecordId networkId) {
    project.executeStatement("DELETE FROM [NamedValue] WHERE [Name]=?", substituteKey(networkId));
}

/// Where the folder is not named after the network, the project records the name that it got instead.
void recordFolderName(QorvSvProject& project, RecordId networkId, std::string_view networkName,
                      const std::string& folderName) {
    forgetSubstitute(project, networkId);
    if (folderName != QorvSvNetwork::replaceInvalidFileNameChars(networkName))
        project.setNamedValue(substituteKey(networkId), folderName);
}

/// Whether `folder` is a name that the project records for the folder of a network named `name`: the name as cleaned
/// for a folder, or that numbered "NAME.N", in any letter case, since a rename that changes only the case keeps the
/// folder as it is spelt.
bool couldBeFolderOf(std::string_view folder, std::string_view name) {
    const std::string plain = QorvSvNetwork::replaceInvalidFileNameChars(name);
    if (equalsNoCase(folder, plain)) return true;
    const std::size_t dot = folder.rfind('.');
    if (dot == folder.npos) return false;
    const std::string_view number = folder.substr(dot + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() && value > 0 && number.front() != '0' &&
           equalsNoCase(folder.substr(0, dot), plain);
}

/// What the project records of the folder of the network `networkId` named `name`, when that is a folder which the
/// project never gives it, such as one of the user's: empty when the record is missing or sound.
std::string foreignFolderRecord(const QorvSvProject& project, RecordId networkId, std::string_view name) {
    std::string substitute = project.getNamedValue<std::string>(substituteKey(networkId)).value_or("");
    return substitute.empty() || couldBeFolderOf(substitute, name) ? std::string() : substitute;
}

/// The one way to find the folder of a network: the name that its record gives, spelt as it stands, whatever lies in
/// the project's folder under other spellings. A record that names a folder which the network could never have is not
/// followed, and the network has the folder that its name gives.
std::string folderNameOf(const QorvSvProject& project, RecordId networkId, std::string_view name) {
    std::string substitute = project.getNamedValue<std::string>(substituteKey(networkId)).value_or("");
    return substitute.empty() || !couldBeFolderOf(substitute, name) ? QorvSvNetwork::replaceInvalidFileNameChars(name)
                                                                    : substitute;
}

/// In bytes, as the file system of the project's folder counts them.
std::size_t longestFolderName(const QorvSvProject& project) {
    const long longest = ::pathconf(project.getFolder().c_str(), _PC_NAME_MAX);
    return static_cast<std::size_t>(longest > 0 ? longest : NAME_MAX);
}

/// Whether an entry of that name may lie in the project's folder: the file system bounds its name and its path.
bool fitsFolder(const QorvSvProject& project, std::string_view name) {
    std::error_code error;
    const std::size_t folder = std::filesystem::absolute(project.getFolder(), error).native().size();
    return name.size() <= longestFolderName(project) && folder + 1 + name.size() < PATH_MAX;
}

/// The folder that a network named `name` gets, made or renamed to: the first of NAME, NAME.1, NAME.2... that no
/// entry of the project's folder holds in any letter case, now or once the recorded changes are carried out, and that
/// is none of the project's own names. A network that is renamed stops at the folder `own` that it has, as it is
/// spelt. Nothing when the name is too long for a folder.
std::optional<std::string> freeFolderName(const QorvSvProject& project, std::string_view name,
                                          const std::string& own = {}) {
    const FolderChanges& changes = project.folderChanges();
    const std::string plain = QorvSvNetwork::replaceInvalidFileNameChars(name);
    std::string candidate = plain;
    for (unsigned number = 1; changes.holds(candidate) || isKeptName(candidate, project.getName()); ++number) {
        if (!own.empty() && equalsNoCase(candidate, own)) return own;
        candidate = numbered(plain, number);
    }
    if (!fitsFolder(project, candidate)) return std::nullopt;
    return candidate;
}

/// A file where the folder belongs is the user's, and the files of the network could never go there. One of the
/// project's own names is never a network's folder, whatever lies there: only a network whose record is gone is led
/// there by its name.
bool isFileInPlaceOf(const QorvSvProject& project, const std::string& folderName) {
    const auto found = project.folderChanges().entryNow(folderName, true);
    return found && !S_ISDIR(found->st_mode) && !project.folderChanges().isChanging(folderName) &&
           !isKeptName(folderName, project.getName());
}

/// Whether the network named `saved`, whose folder is `own`, keeps it once named `name`: where the names, or the
/// name and the folder, differ only in letter case, the folder stays as it is spelt.
bool keepsFolder(std::string_view saved, std::string_view name, const std::string& own) {
    return equalsNoCase(trim(saved), trim(name)) ||
           equalsNoCase(QorvSvNetwork::replaceInvalidFileNameChars(trim(name)), own);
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
    for (unsigned number = 1; pathExists(candidate); ++number) candidate = numbered(path.native(), number);
    return candidate;
}

std::optional<std::vector<QorvSvNetwork::FolderOwner>> QorvSvNetwork::folderOwnersOf(const QorvSvProject& project) {
    std::vector<FolderOwner> owners;
    const QorvSvStatus status = guardStorage([&] {
        SqlReader row = project.executeQuery("SELECT [Id],[Name] FROM [Network]");
        while (row.next()) {
            const RecordId id = row.get<RecordId>(0);
            owners.push_back({id, folderNameOf(project, id, row.get<std::string>(1))});
        }
    });
    if (failed(status)) return std::nullopt;
    return owners;
}

bool QorvSvNetwork::isOwnedByAny(const std::vector<FolderOwner>& owners, std::string_view name,
                                 std::optional<RecordId> except) {
    return std::ranges::any_of(
        owners, [&](const FolderOwner& owner) { return owner.network != except && equalsNoCase(owner.folder, name); });
}

std::optional<std::string> QorvSvNetwork::takeFreeFolderInPlaceOf(QorvSvProject& project, const std::string& folder) {
    std::vector<FolderOwner> owners;
    for (SqlReader row = project.executeQuery("SELECT [Id],[Name] FROM [Network]"); row.next();) {
        const RecordId id = row.get<RecordId>(0);
        const std::string name = row.get<std::string>(1);
        if (folderNameOf(project, id, name) != folder) continue;
        const std::optional<std::string> free = freeFolderName(project, name);
        if (!free) return std::nullopt;
        recordFolderName(project, id, name, *free);
        return free;
    }
    return std::nullopt;
}

std::vector<Path> QorvSvNetwork::folderPathsOf(const QorvSvProject& project, bool* complete) {
    const std::optional<std::vector<FolderOwner>> owners = folderOwnersOf(project);
    if (complete) *complete = owners.has_value();
    std::vector<Path> folders;
    for (const FolderOwner& owner : owners.value_or(std::vector<FolderOwner>()))
        folders.push_back(project.getFolder() / owner.folder);
    return folders;
}

Path QorvSvNetwork::getFolderPath() const {
    const QorvSvProject* project = getOwner();
    if (!project || folder_.empty()) return folder_;
    Path holder = folder_;
    static_cast<void>(guardStorage(
        [&] { holder = project->getFolder() / project->folderChanges().holderNow(folder_.filename().string()); }));
    return holder;
}

void QorvSvNetwork::locateFolder() {
    const QorvSvProject& project = *getOwner();
    const Path located = project.getFolder() / folderNameOf(project, getId(), savedName_);
    // Told once for each time that the network is read.
    if (std::exchange(folder_, located) == located) return;
    if (const std::string foreign = foreignFolderRecord(project, getId(), savedName_); !foreign.empty())
        reportMessage(MessageLevel::Warning, loadText(Text::ProjectCaption),
                      format(Text::NetworkFolderRecordRefused, substituteKey(getId()), quoteForMessage(foreign),
                             savedName_, quoteForMessage(folder_.filename().string())));
}

bool QorvSvNetwork::ownsFolder() const {
    const QorvSvProject& project = *getOwner();
    const std::string name = folder_.filename().string();
    // A name that the project keeps after its own, such as its report's, is the network's where the project's folder
    // got that name after the network got its folder, so that deleting or renaming the network frees the name; one
    // that every project keeps never is.
    // The folder is the network's only as its record spells it: a folder of another spelling is the user's.
    const FolderChanges& changes = project.folderChanges();
    if (!changes.holdsAsSpelt(name) || isKeptName(name, {})) return false;
    if (const auto holder = changes.entryNow(changes.holderNow(name)); holder && S_ISLNK(holder->st_mode)) return false;
    // Not when it is another network's too, or when that cannot be told.
    const std::optional<std::vector<FolderOwner>> owners = folderOwnersOf(project);
    return owners && !isOwnedByAny(*owners, name, getId());
}

std::string QorvSvNetwork::folderProblem(std::string_view name) const {
    const QorvSvProject* project = getOwner();
    if (!project) return {};
    const std::string own = getId() != 0 ? folderNameOf(*project, getId(), savedName_) : std::string();
    if (!own.empty() && isFileInPlaceOf(*project, own))
        return fmt::format("the file {} lies where the folder of the network belongs; move the file away",
                           (project->getFolder() / own).string());
    if ((own.empty() || !keepsFolder(savedName_, name, own)) && !freeFolderName(*project, trim(name), own))
        return fmt::format("the name is too long for a folder, which may have {} bytes at most",
                           longestFolderName(*project));
    return {};
}

// The folder changes when the work commits (`FolderChanges`); until then the disk holds the old one.

QorvSvStatus QorvSvNetwork::createFolder() {
    QorvSvProject& project = *getOwner();
    const std::optional<std::string> name = freeFolderName(project, name_);
    if (!name) return QorvSvStatus::CreateFailed;
    recordFolderName(project, getId(), name_, *name);
    savedName_ = name_;
    folder_ = project.getFolder() / *name;
    project.folderChanges().make(*name);
    return QorvSvStatus::Ok;
}

/// A folder that was removed by hand is not made again: only its record changes.
QorvSvStatus QorvSvNetwork::keepFolderInStep() {
    locateFolder();
    QorvSvProject& project = *getOwner();
    FolderChanges& changes = project.folderChanges();
    const std::string own = folder_.filename().string();
    if (isFileInPlaceOf(project, own)) return QorvSvStatus::CreateFailed;
    if (savedName_ == name_) return QorvSvStatus::Ok;

    std::string target = own;
    // Named back after the folder where its files lie while a rename of that waits: the rename goes, and no other.
    const std::string holder = changes.holderNow(own);
    if (holder != own && equalsNoCase(holder, replaceInvalidFileNameChars(trim(name_)))) {
        target = holder;
        changes.move(own, target);
    } else if (!keepsFolder(savedName_, name_, own)) {
        const std::optional<std::string> free = freeFolderName(project, name_, own);
        if (!free) {
            name_ = savedName_;
            return QorvSvStatus::CreateFailed;
        }
        if (*free != own) {
            target = *free;
            // One that is a link, or another network's too, stays as it is, and this one gets a folder of its own.
            if (ownsFolder()) {
                changes.move(own, target);
            } else if (changes.holdsAsSpelt(own)) {
                changes.make(target);
            }
        }
    }
    recordFolderName(project, getId(), name_, target);
    project.logFormat(LogSource::Network, Text::LogNetworkRenamed, getId(), savedName_, name_);
    savedName_ = name_;
    folder_ = project.getFolder() / target;
    return QorvSvStatus::Ok;
}

/// Within the work that deletes the network. Subfolders and read-only files stay, and the folder with them; a
/// read-only folder refuses the deletion.
QorvSvStatus QorvSvNetwork::removeFolder() {
    forgetSubstitute(*getOwner(), getId());
    if (ownsFolder() && !getOwner()->folderChanges().remove(folder_.filename().string()))
        return QorvSvStatus::NotWritable;
    return QorvSvStatus::Ok;
}

}  // namespace qorv
