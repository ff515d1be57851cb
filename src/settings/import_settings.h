#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qorv {

/// What the points imported into a network become.
enum class QorvSvImportPointType : std::int32_t { Control = 0, NonControl = 1 };

/// The order in which linework processing takes the points.
enum class QorvSvLineworkSequence : std::int32_t { ByImportOrder = 1, ByPointNumber = 2 };

/// What an import run reads. The numbers 2 and 3 are further kinds of point data.
enum class QorvSvImportSource : std::int32_t { FieldBook = 0, PointFile = 1, LastPointData = 3 };

/// The options of one import run. Nothing of them is stored.
class QorvSvTransientImportSettings {
    using Path = std::filesystem::path;

public:
    /// Copies the options from the current user settings; `source` decides which of their file names is taken.
    void initFromUserSettings(QorvSvImportSource source);

    /// The setter ignores a number that names no type.
    QorvSvImportPointType getPointType() const { return pointType_; }
    void setPointType(QorvSvImportPointType type);

    bool getAssignOffsetToPointIds() const { return assignOffset_; }
    void setAssignOffsetToPointIds(bool assign) { assignOffset_ = assign; }
    std::int32_t getPointIdOffset() const { return pointIdOffset_; }
    void setPointIdOffset(std::int32_t offset) { pointIdOffset_ = offset; }

    /// Whether linework is processed over the imported points.
    bool getUseFieldToFinish() const { return useFieldToFinish_; }
    void setUseFieldToFinish(bool use) { useFieldToFinish_ = use; }

    /// The setter ignores a number that names no sequence.
    QorvSvLineworkSequence getProcessLineworkSequenceType() const { return sequence_; }
    void setProcessLineworkSequenceType(QorvSvLineworkSequence sequence);

    /// The files of the run, in import order.
    const std::vector<Path>& getFileList() const { return files_; }
    void setFileList(std::vector<Path> files) { files_ = std::move(files); }

    /// The file being imported; the import sets it for each file of the list.
    const Path& getFileName() const { return file_; }
    void setFileName(Path file) { file_ = std::move(file); }

    /// The name of a point file format, or the module's application GUID for the fixed-column survey format.
    const std::string& getPointFileFormat() const { return format_; }
    void setPointFileFormat(std::string format) { format_ = std::move(format); }

    const std::string& getImportEventName() const { return eventName_; }
    void setImportEventName(std::string name) { eventName_ = std::move(name); }
    const std::string& getImportEventDescription() const { return eventDescription_; }
    void setImportEventDescription(std::string description) { eventDescription_ = std::move(description); }

    /// The symbol, description and report code tables of the fixed-column format.
    const Path& getSYMFileName() const { return symFile_; }
    void setSYMFileName(Path file) { symFile_ = std::move(file); }
    const Path& getDISFileName() const { return disFile_; }
    void setDISFileName(Path file) { disFile_ = std::move(file); }
    const Path& getRPTFileName() const { return rptFile_; }
    void setRPTFileName(Path file) { rptFile_ = std::move(file); }

    /// Whatever the user interface wants to carry through the run; the import never looks at it.
    const std::any& getCallerRecord() const { return callerRecord_; }
    void setCallerRecord(std::any record) { callerRecord_ = std::move(record); }
    std::uint32_t getCallerValue1() const { return callerValue1_; }
    void setCallerValue1(std::uint32_t value) { callerValue1_ = value; }
    std::uint32_t getCallerValue2() const { return callerValue2_; }
    void setCallerValue2(std::uint32_t value) { callerValue2_ = value; }
    const std::any& getCallerPointer1() const { return callerPointer1_; }
    void setCallerPointer1(std::any pointer) { callerPointer1_ = std::move(pointer); }
    const std::any& getCallerPointer2() const { return callerPointer2_; }
    void setCallerPointer2(std::any pointer) { callerPointer2_ = std::move(pointer); }

private:
    QorvSvImportPointType pointType_ = QorvSvImportPointType::Control;
    bool assignOffset_ = false;
    std::int32_t pointIdOffset_ = 0;
    bool useFieldToFinish_ = false;
    QorvSvLineworkSequence sequence_ = QorvSvLineworkSequence::ByImportOrder;
    std::vector<Path> files_;
    Path file_;
    std::string format_;
    std::string eventName_;
    std::string eventDescription_;
    Path symFile_;
    Path disFile_;
    Path rptFile_;
    std::any callerRecord_;
    std::uint32_t callerValue1_ = 0;
    std::uint32_t callerValue2_ = 0;
    std::any callerPointer1_;
    std::any callerPointer2_;
};

}  // namespace qorv
