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

}  // namespace

StagedFile::StagedFile(std::string_view key, Path file) : key_(key), file_(std::move(file)) {}

/// True for the name of a file that a save stages beside the file. It names no other folder: the survey database holds
/// it, and what a file holds must not lead elsewhere.
bool StagedFile::isStagedName(std::string_view name) const {
    const std::string prefix = file_.filename().string() + ".";
    return name.size() > prefix.size() + kStagedSuffix.size() && name.starts_with(prefix) &&
           name.ends_with(kStagedSuffix) && name.find('/') == name.npos;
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
    std::erase_if(staged,
                  [&](const Path& path) { return !isStagedName(path.filename().string()) || !fileExists(path); });
    return staged;
}

Path StagedFile::committed(SqlConnection& connection) const {
    const std::optional<std::string> name = named(connection);
    if (!name || !isStagedName(*name)) return file_;
    const Path staged = file_.parent_path() / *name;
    return fileExists(staged) ? staged : file_;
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
            removeFile(file);
        } else if (!replaceWithFile(file_, file)) {
            source = file;
        }
    }
    return source;
}

bool StagedFile::save(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const {
    const std::string token = Guid::generate().toString();
    const Path staged = file_.parent_path() / (file_.filename().string() + "." + token.substr(1, token.size() - 2) +
                                               std::string(kStagedSuffix));
    const bool recorded =
        write(staged) && succeeded(guardStorage([&] { database.setNamedValue(key_, staged.filename().string()); }));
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
