/*
 * Binds a catalogue table to a file and moves it between memory and disk. The binding methods
 * settle the path, load fills the table from it, and save and create both end in write. The
 * table's columns serve as shared state: a failed read leaves none, and write and
 * createTransaction then refuse, which keeps the damaged file from being overwritten. The loaded
 * flag tells CatalogCollection whether an open must read the file.
 */
#include "catalog/catalog_file.h"

#include "app/checks.h"
#include "base/resource_text.h"
#include "catalog/catalog_folder.h"
#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "catalog/table_xml_file.h"
#include "project/util/file_utils.h"
#include "texts/catalog.h"

namespace qorv {

template <class MemDb>
CatalogFile<MemDb>::CatalogFile(std::string_view name, IfFileMissing ifMissing, QorvSvStatus* status) {
    const CatalogKind& kind = MemDb::kind();
    const Path folder = kind.folder();
    static_cast<void>(createFolders(folder));  // A folder that cannot be made leaves the file missing, which is told.
    // An empty name leaves the object unbound and does not touch status.
    if (name.empty()) return;

    const QorvSvStatus outcome =
        isPlainName(name) ? bindTo(catalogFilePath(folder, name, kind.extension), ifMissing) : kind.status.badFileName;
    if (status) *status = outcome;
}

template <class MemDb>
QorvSvStatus CatalogFile<MemDb>::setName(std::string_view name) {
    const CatalogKind& kind = MemDb::kind();
    // Folder and extension are dropped, so "jobs/Total.dat" binds to the entry "Total" in the
    // user's folder.
    const std::string title = Path(name).stem();
    if (!isPlainName(title)) return kind.status.badFileName;
    return bindTo(catalogFilePath(kind.folder(), title, kind.extension), IfFileMissing::Leave);
}

template <class MemDb>
QorvSvStatus CatalogFile<MemDb>::setFilePath(const Path& path, IfFileMissing ifMissing) {
    const CatalogKind& kind = MemDb::kind();
    if (path.stem().empty()) return kind.status.badFileName;
    // Both refusals come before bindTo, so the earlier binding survives them.
    if (kind.refusesFolder(folderOf(path))) return kind.status.folderReadOnly;
    return bindTo(withExtension(path, kind.extension), ifMissing);
}

template <class MemDb>
QorvSvStatus CatalogFile<MemDb>::bindTo(const Path& path, IfFileMissing ifMissing) {
    // Only path and name change here; rows already in memory stay, and a later save writes them to
    // the new file. The binding also remains when the creation below fails.
    path_ = path;
    this->name_ = path.stem();
    // A link that leads nowhere is the user's, and is never replaced by a new catalogue.
    return ifMissing == IfFileMissing::Create && isVacant(path) ? create() : QorvSvStatus::Ok;
}

template <class MemDb>
QorvSvStatus CatalogFile<MemDb>::loadFrom(const Path& path) {
    const CatalogKind& kind = MemDb::kind();
    // A missing or locked file returns before the table is touched, so its present rows stay. Only
    // a file that was opened and refused empties the table.
    if (!pathExists(path)) return kind.status.noSuchRecord;
    if (isFileLocked(path)) return kind.status.fileInUse;

    QorvSvMemoryDbXmlFileSource source(path);
    loaded_ = source.load(*this);
    loadFailure_ = source.failure();
    // The table is already filled at this point. A well-formed file of another catalogue kind is
    // caught by its class GUID, and only a table of the right kind is asked about unread numbers.
    if (loaded_ && this->getClassGuid() != kind.classGuid)
        loadFailure_ = format(Text::CatalogOtherKind, this->getClassName());
    else if (loaded_)
        loadFailure_ = this->takeUnreadNumbers(source.unreadNumbers());
    loaded_ = loaded_ && loadFailure_.empty();
    if (loaded_) {
        source.warnOfUnreadNumbers(*this);
        return QorvSvStatus::Ok;
    }
    this->clear();
    return kind.status.fileError;
}

template <class MemDb>
QorvSvStatus CatalogFile<MemDb>::save() {
    if (isWriteProtected(path_)) return MemDb::kind().status.readOnly;
    const QorvSvStatus status = write();
    // Makes the next openDatabase read the file again instead of sharing the rows in memory as
    // they are.
    if (status == QorvSvStatus::Ok) loaded_ = false;
    return status;
}

template <class MemDb>
QorvSvStatus CatalogFile<MemDb>::create() {
    const CatalogKind& kind = MemDb::kind();
    if (kind.refusesFolder(folderOf(path_))) return kind.status.readOnly;
    this->setTableProperties();
    if (kind.createsFirstRow) {
        // The record has id 0, so its save only appends the row to the table. The file is written
        // once, by the call at the end.
        const QorvSvStatus status = typename MemDb::Record(*this, *this->newRow()).save();
        if (status != QorvSvStatus::Ok) return status;
    }
    return write();
}

template <class MemDb>
QorvSvStatus CatalogFile<MemDb>::write() {
    const bool written = !path_.empty() && !hasFailedToLoad() && QorvSvMemoryDbXmlFileSource(path_).save(*this);
    return written ? QorvSvStatus::Ok : MemDb::kind().status.fileError;
}

template <class MemDb>
std::unique_ptr<QorvSvMemoryDbSourceTransaction> CatalogFile<MemDb>::createTransaction() {
    // CatalogRecord answers a missing transaction with the readOnly status, before it has changed
    // the row.
    if (hasFailedToLoad() || isReadOnlyFolderPath(folderOf(path_)) || isFileLocked(path_)) return nullptr;
    return std::make_unique<QorvSvMemoryDbSourceTransaction>(*this,
                                                             std::make_unique<QorvSvMemoryDbXmlFileSource>(path_));
}

template class CatalogFile<QorvSvEquipmentMemDb>;
template class CatalogFile<QorvSvFigurePrefixMemDb>;

}  // namespace qorv
