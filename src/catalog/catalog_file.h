#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/status.h"
#include "base/files.h"
#include "catalog/table_source.h"

namespace qorv {

enum class IfFileMissing { Leave, Create };

/// A catalogue table bound to its file. `MemDb` is `QorvSvEquipmentMemDb` or `QorvSvFigurePrefixMemDb`.
/// Nothing is read until `load`, and nothing is written on destruction.
template <class MemDb>
class CatalogFile final : public MemDb {
public:
    /// The database `name` in the user's folder, which is made when missing.
    /// `status` is told when the name is refused for holding a path, and how a creation went.
    explicit CatalogFile(std::string_view name = {}, IfFileMissing ifMissing = IfFileMissing::Leave,
                         QorvSvStatus* status = nullptr);

    /// Binds to the file in the user's folder that has the file title of `name`.
    QorvSvStatus setName(std::string_view name);
    /// Binds to a file anywhere. Its extension becomes that of the catalogue.
    QorvSvStatus setFilePath(const Path& path, IfFileMissing ifMissing = IfFileMissing::Leave);
    const Path& getFilePath() const override { return path_; }

    /// A damaged file, or a table of another kind, leaves the table empty; it is then never written over that file.
    QorvSvStatus load() { return loadFrom(path_); }
    /// Reads another file; the database stays bound to its own.
    QorvSvStatus loadFrom(const Path& path);
    QorvSvStatus save();
    /// Starts the table afresh and writes it.
    QorvSvStatus create();

    /// True from a load until the next `save`.
    bool isLoaded() const { return loaded_; }
    /// Why the last load found the file damaged, naming the record and field or what the file lacks; empty after a
    /// load that read it.
    const std::string& getLoadFailure() const { return loadFailure_; }

private:
    std::unique_ptr<QorvSvMemoryDbSourceTransaction> createTransaction() override;

    QorvSvStatus bindTo(const Path& path, IfFileMissing ifMissing);
    QorvSvStatus write();
    /// A failed load leaves no columns behind.
    bool hasFailedToLoad() const { return this->getRecordDesc()->columns().empty(); }

    Path path_;
    bool loaded_ = false;
    std::string loadFailure_;
};

}  // namespace qorv
