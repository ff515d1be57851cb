#include "project/staged_file.h"

#include <utility>

#include "base/guid.h"
#include "project/storage_guard.h"
#include "storage/data_source.h"
#include "storage/error.h"
#include "surveytree/schema.h"

namespace qorv {
namespace {

constexpr std::string_view kStagedSuffix = ".staged";

/// The text of a GUID as staged names carry it, without braces.
bool isGuidText(std::string_view text) {
    return text.size() == 36 && Guid::parse(text).has_value();
}

/// The owner's GUID in what lies between the file's name and the suffix: `<GUID>.<token>`. Names that saves made before
/// they said who wrote them hold the token alone, and have none.
std::string_view ownerIn(std::string_view middle) {
    const std::size_t dot = middle.find('.');
    return dot != middle.npos && dot + 1 < middle.size() && isGuidText(middle.substr(0, dot)) ? middle.substr(0, dot)
                                                                                              : std::string_view();
}

/// The text of a GUID without its braces.
std::string bare(const std::string& guid) {
    return guid.size() > 2 && guid.front() == '{' ? guid.substr(1, guid.size() - 2) : guid;
}

}  // namespace

StagedFile::StagedFile(std::string_view key, Path file, std::string owner)
    : key_(key), file_(std::move(file)), owner_(bare(owner)) {}

/// True for the name of a file that a save stages beside the file: the file's name, the token, with the writer's GUID
/// before it or not, and the suffix. The survey database holds it, and what a file holds must lead to no other folder
/// and no other file; nor is the staged file of a drawing whose name begins with this one's taken for one of this
/// one's.
bool StagedFile::isStagedName(std::string_view name) const {
    const std::string prefix = file_.filename().string() + ".";
    if (name.size() <= prefix.size() + kStagedSuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kStagedSuffix))
        return false;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kStagedSuffix.size());
    const std::string_view owner = ownerIn(middle);
    return isGuidText(owner.empty() ? middle : middle.substr(owner.size() + 1));
}

bool StagedFile::isOwnName(std::string_view name) const {
    if (!isStagedName(name)) return false;
    const std::size_t prefix = file_.filename().string().size() + 1;
    const std::string_view owner = ownerIn(name.substr(prefix, name.size() - prefix - kStagedSuffix.size()));
    // A project that does not say who it is shares the file with nobody.
    return owner_.empty() || owner.empty() || Guid::parse(owner) == Guid::parse(owner_);
}

/// The staged name that the survey database records; none also when it cannot be read.
std::optional<std::string> StagedFile::named(SqlConnection& connection) const {
    try {
        if (!connection.tableExists(SvDb::NamedValue.name)) return std::nullopt;
        return connection.prepare("SELECT [Value] FROM [NamedValue] WHERE [Name]=?").queryValue<std::string>(key_);
    } catch (const QorvMgdException&) {
        return std::nullopt;
    }
}

std::vector<Path> StagedFile::leftOver() const {
    std::vector<Path> staged = listFolder(file_.parent_path());
    // A link or a pipe under such a name was not left by a save, and never takes the file's place.
    std::erase_if(staged,
                  [&](const Path& path) { return !isStagedName(path.filename().string()) || !isPlainFile(path); });
    return staged;
}

std::vector<Path> StagedFile::othersLeftOver() const {
    std::vector<Path> staged = leftOver();
    std::erase_if(staged, [&](const Path& path) { return isOwnName(path.filename().string()); });
    return staged;
}

Path StagedFile::committed(SqlConnection& connection) const {
    const std::optional<std::string> name = named(connection);
    if (!name || !isStagedName(*name)) return file_;
    const Path staged = file_.parent_path() / *name;
    return isPlainFile(staged) ? staged : file_;
}

Path StagedFile::settle(QorvSvDataSource& database, bool finish) const {
    SqlConnection& connection = *database.getConnection();
    const bool mayMove = finish && database.acceptsChanges();
    if (mayMove) removeAbandonedTemporaries(file_);
    const std::vector<Path> staged = leftOver();
    if (staged.empty()) return file_;
    const std::optional<std::string> name = named(connection);
    Path source = file_;
    for (const Path& file : staged) {
        const bool isNamed = name == file.filename().string();
        if (!mayMove) {
            if (isNamed) source = file;
        } else if (!isNamed) {
            if (isOwnName(file.filename().string())) removeFile(file);
        } else if (!replaceWithFile(file_, file)) {
            source = file;
        }
    }
    return source;
}

bool StagedFile::save(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const {
    const std::string token = Guid::generate().toString();
    const std::string owner = owner_.empty() ? "" : owner_ + ".";
    const Path staged =
        file_.parent_path() / (file_.filename().string() + "." + owner + bare(token) + std::string(kStagedSuffix));
    // Until it takes the file's place, it is as open to others as the file is.
    const bool recorded = write(staged) && (!pathExists(file_) || takePermissionsOf(staged, file_)) &&
                          succeeded(guardStorage([&] { database.setNamedValue(key_, staged.filename().string()); }));
    SqlConnection& connection = *database.getConnection();
    if (!recorded || (!connection.inTransaction() && !replaceWithFile(file_, staged))) {
        removeFile(staged);
        return false;
    }
    if (!connection.inTransaction()) return true;

    connection.whenSettled([self = *this, staged](SqlConnection& settled, bool committed) {
        if (!committed) {
            removeFile(staged);
            return;
        }
        // A later save of the same work, or a rollback to before this one, names another file. What cannot be
        // decided or moved now is left to the next open.
        const std::optional<std::string> name = self.named(settled);
        if (name == staged.filename().string()) {
            static_cast<void>(replaceWithFile(self.file_, staged));
        } else if (name) {
            removeFile(staged);
        }
    });
    return true;
}

}  // namespace qorv
