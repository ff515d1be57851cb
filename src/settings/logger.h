#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/status.h"
#include "base/resource_text.h"
#include "base/scope.h"

namespace qorv {

struct XslOutcome;

/// What a logged event is about. The log names each by a three-letter code.
enum class LogSource {
    Database,
    Project,
    Network,
    Import,
    Point,
    Figure,
    FigureNode,
    Setup,
    Observation,
    Traverse,
    Group
};

/// Whether what happens inside a logged operation is logged as well.
enum class LogDetail {
    WhenVerbose,  ///< Only while the project setting LoggingVerboseMode is on.
    Always,
};

/// A field report or a field change report: finished markup, which a log event carries after its message.
struct FieldReport {
    std::string markup;

    bool empty() const { return markup.empty(); }
};

class QorvSvLogger;

/// Where the change log stood at one moment, and what its loggers had written of it then.
struct LogMark {
    std::uint64_t length = 0;
    int depth = 0;
    int openEvents = 0;
    const QorvSvLogger* current = nullptr;
    bool isNestingOpen = false;
};

/// Writes the change log, an XML fragment that grows by what is kept (docs/formats/change-log.md).
///
/// A writable open project owns one logger, which fixes the log file and takes single events. An operation on many
/// records makes a local one, and what is logged while that lives is nested in the operation's event:
///
///     const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Network, Text::ClearingNetwork, name);
///
/// All loggers share one file, one logging level and one depth. Messages are plain text; the logger escapes them.
class QorvSvLogger : Pinned {
public:
    /// The logger of a project, writing to `name`.log in `folder`. While another logger lives, its file stays in use.
    QorvSvLogger(const std::filesystem::path& folder, std::string name);

    /// The scope of one operation. It does nothing while no project is current.
    template <class... Inserts>
    QorvSvLogger(LogDetail detail, LogSource source, ResourceFormat<sizeof...(Inserts)> message,
                 const Inserts&... inserts) {
        if (!beginScope()) return;
        if (getLoggingLevel()) openEvent(source, format(message, inserts...));
        enterScope(detail);
    }

    ~QorvSvLogger();

    /// Writes one event inside the innermost scope. False when logging is off, the log is not open or there is no text.
    bool logEvent(LogSource source, std::string_view message, const FieldReport& report = {});

    template <class... Inserts>
    bool logFormat(LogSource source, ResourceFormat<sizeof...(Inserts)> message, const Inserts&... inserts) {
        return getLoggingLevel() && logEvent(source, format(message, inserts...));
    }

    /// Follows a saved change of LoggingEnabled: at once, or when the scope that runs inside this logger has ended.
    void followLoggingEnabled(bool enabled);

    QorvSvLogger* getParent() const { return parent_; }
    QorvSvLogger* getChild() const { return child_; }

    /// The logging level that comes back when this logger ends.
    bool getSavedLevel() const { return savedLevel_; }
    void setSavedLevel(bool level) { savedLevel_ = level; }

    /// Whether anything is logged just now. Test it before doing work that only the log needs.
    static bool getLoggingLevel();

    /// Of the project logger made last. Setting them does not move the log.
    static const std::filesystem::path& getFolder();
    static void setFolder(const std::filesystem::path& folder);
    static const std::string& getName();
    static void setName(std::string name);

    /// The fields that reports leave out, whatever their letter case.
    static const std::vector<std::string>& getExcludedFieldNames();
    static bool isExcludedFieldName(std::string_view name);
    static void addExcludedFieldName(std::string_view name);

    /// Opens the log for appending; openLogFile() also makes it when it is missing. While the current project is not
    /// writable both answer true and open nothing.
    static bool openLogFile();
    static bool reopenLogFile();
    static void closeLogFile();
    static bool isLogFileOpen();

    /// Where the open log stands now; nothing while it is not open.
    static std::optional<LogMark> markLog();
    /// Takes back what was logged since `mark`, for work that was undone. Loggers end before the work that they
    /// belong to is undone, so the same ones live as at the mark; when others do, the log is left as it is.
    static void cutLogBack(const LogMark& mark);

    /// Two blanks for each level of the present depth and for each extra one.
    static std::string getIndentText(int extraLevels = 0);

    /// Local time, as the log gives it.
    static std::string getDateTimeText();
    static std::string getUserName();

    /// Turns `name`.log in `folder` into an HTML page with the user's style sheet. The host then shows the user the
    /// file at getLogReportPath(). `committedLength`, the length that the project's database records for the log,
    /// tells the events that are kept from those of work that has not been kept. While `anotherRunAtWork` holds the
    /// project, the report holds the first of these as not finished, and none of the others; else that work was
    /// undone, and the report holds what is kept, as the next run to write the project leaves it.
    /// With `ReportTransformFailed`, `transform` is told what stopped the style sheet.
    static QorvSvStatus showLogReport(const std::filesystem::path& folder, std::string_view name,
                                      std::optional<std::uint64_t> committedLength = std::nullopt,
                                      bool anotherRunAtWork = false, XslOutcome* transform = nullptr);
    static std::filesystem::path getLogReportPath(const std::filesystem::path& folder, std::string_view name);

private:
    static void writeLine(std::string_view lines);

    void link();
    void unlink();
    void count();
    bool beginScope();
    void openEvent(LogSource source, std::string_view message);
    void enterScope(LogDetail detail);
    void noteNestedEvent();
    void closeEvent();

    QorvSvLogger* parent_ = nullptr;
    QorvSvLogger* child_ = nullptr;
    std::chrono::steady_clock::time_point start_;
    bool savedLevel_ = false;
    bool isCounted_ = false;  ///< False for a scope made while no project was current.
    bool isEventOpen_ = false;
    bool isNestingOpen_ = false;
};

/// Why the log could not be opened, written or cut, as a clause for a warning: "the disk is full".
std::string logFailureReason(const std::error_code& error);

}  // namespace qorv
