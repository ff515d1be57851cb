#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/files.h"
#include "catalog/memory_table.h"
#include "linework/code_definition.h"
#include "linework/status.h"

namespace qorv {

/// A code set bound to its file: a table file of one record. The file's title is the name of the code set.
class QorvSvLwCodeDefinitionF2F_XDef : public QorvSvLwCodeDefinition {
public:
    static constexpr std::string_view kExtension = ".f2f_xdef";

    /// The default code set, bound to no file.
    QorvSvLwCodeDefinitionF2F_XDef();

    /// Binds to the file in the same folder that has the file title of `name`. No file is touched.
    void setName(std::string name) override;

    /// The extension becomes `kExtension`, and the name the file's title.
    LwStatus setFilePath(const Path& path);
    const Path& filePath() const { return filePath_; }
    /// Whether the file was missing when the path was set.
    bool isNewFile() const { return isNewFile_; }

    /// Binds to the file and reads it, upgrading an older revision in memory.
    /// After a failure the values are as they were, and `save` refuses to write over the file.
    LwStatus loadFile(const Path& path);
    /// Why the last `loadFile` found the file damaged, naming the record and field or what the file lacks.
    const std::string& getLoadFailure() const { return loadFailure_; }
    /// Why linework cannot run with the code set: a value that its option refuses, as a file may hold it, named with
    /// the file; also a switch whose text in the file its option would not take, which reads as off until it is given
    /// a value, and is written so by `save`. Empty when there is none.
    std::string findFault() const;

    /// Columns that a newer revision added to the loaded file are kept.
    LwStatus save();
    LwStatus saveAs(const Path& path);

    /// Gives `table` the properties and columns of a code-set file, and one empty record.
    static void defineTable(QorvSvMemoryDbTable& table);
    /// Adds the columns that the table's revision lacks.
    static LwStatus upgrade(QorvSvMemoryDbTable& table);
    /// The steps of `upgrade`. Each leaves a table of another revision alone.
    static void upgradeRevision1To2(QorvSvMemoryDbTable& table);
    static void upgradeRevision2To3(QorvSvMemoryDbTable& table);

    /// Both work on the table's first record.
    LwStatus readRecord(const QorvSvMemoryDbTable& table);
    LwStatus writeRecord(QorvSvMemoryDbTable& table) const;

private:
    LwStatus readBoundFile();
    bool hasRecord(const QorvSvMemoryDbTable& table) const;

    Path filePath_;
    bool isNewFile_ = false;
    QorvSvMemoryDbTable table_;
    std::string loadFailure_;
    /// The column and text of a switch that held no word of a switch when the file was read.
    using UnreadFlag = std::pair<std::string, std::string>;
    std::vector<UnreadFlag> unreadFlags_;
};

}  // namespace qorv
