#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/files.h"
#include "catalog/memory_table.h"
#include "linework/code_definition.h"

namespace qorv {

enum class [[nodiscard]] CodeSetStatus : std::uint32_t{
    Ok = 0,
    Invalid = 1,  ///< A path without a file name, or a table that cannot be upgraded.
    NoPath = 4,     NotFound = 6,
    FileFailed = 7,  ///< Not readable as a whole code set, or not written.
    Foreign = 8,     ///< A table file of another kind.
    Locked = 11,
};

/// A code set bound to its file: a table file of one record. The file's title is the name of the code set.
class QorvSvLwCodeDefinitionF2F_XDef : public QorvSvLwCodeDefinition {
public:
    static constexpr std::string_view kExtension = ".f2f_xdef";

    /// The default code set, bound to no file.
    QorvSvLwCodeDefinitionF2F_XDef();

    /// Binds to the file in the same folder that has the file title of `name`. No file is touched.
    void setName(std::string name) override;

    /// The extension becomes `kExtension`, and the name the file's title.
    CodeSetStatus setFilePath(const Path& path);
    const Path& filePath() const { return filePath_; }
    /// Whether the file was missing when the path was set.
    bool isNewFile() const { return isNewFile_; }

    /// Binds to the file and reads it, upgrading an older revision in memory.
    /// After a failure the values are as they were, and `save` refuses to write over the file.
    CodeSetStatus loadFile(const Path& path);
    /// Columns that a newer revision added to the loaded file are kept.
    CodeSetStatus save();
    CodeSetStatus saveAs(const Path& path);

    /// Gives `table` the properties and columns of a code-set file, and one empty record.
    static void defineTable(QorvSvMemoryDbTable& table);
    /// Adds the columns that the table's revision lacks.
    static CodeSetStatus upgrade(QorvSvMemoryDbTable& table);

    /// Both work on the table's first record.
    CodeSetStatus readRecord(const QorvSvMemoryDbTable& table);
    CodeSetStatus writeRecord(QorvSvMemoryDbTable& table) const;

private:
    CodeSetStatus readBoundFile();
    bool hasRecord(const QorvSvMemoryDbTable& table) const;

    Path filePath_;
    bool isNewFile_ = false;
    QorvSvMemoryDbTable table_;
};

}  // namespace qorv
