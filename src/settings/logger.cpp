#include "settings/logger.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/environment.h"
#include "base/files.h"
#include "base/growing_file.h"
#include "base/messages.h"
#include "base/resource_text.h"
#include "base/text.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/project_files.h"
#include "project/util/file_utils.h"
#include "settings/log_markup.h"
#include "settings/project_settings.h"
#include "texts/change_log.h"

namespace qorv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEventEnd = "</QorvSvLogEvent>\r\n";

/// What all the loggers of the module have in common.
struct SharedLog {
    bool level = false;
    int openCount = 0;
    int depth = 0;  ///< One for each logger and one for each open nesting block.
    int openEvents = 0;
    QorvSvLogger* current = nullptr;
    std::vector<std::string> excludedFields;
    std::filesystem::path folder;
    std::string name;
    std::filesystem::path path;
    /// Never opened through a link, so that neither a line nor a cut reaches another file.
    std::optional<GrowingFile> file;
    std::uint64_t length = 0;  ///< Of the file while it is open: what it holds whole.
    /// Why the log could not be opened, or why nothing more is written to it until it is closed: a write or a cut of
    /// it failed. What it holds up to `length` stays whole, and is what the database records of it, so that the next
    /// writable open cuts what the failure left beyond and ends the events that it left open.
    std::optional<std::string> failure;
    bool isFailureTold = false;
};

SharedLog shared;

std::string_view codeOf(LogSource source) {
    constexpr std::array kCodes{"sdb", "prj", "net", "imp", "pnt", "fig", "nod", "stp", "obs", "trv", "grp"};
    return kCodes.at(static_cast<std::size_t>(source));
}

bool isCurrentProjectReadOnly() {
    const QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    return project && !project->isWritable();
}

/// A run that was killed while it wrote a line leaves that line half written, and nothing appended after it could be
/// read. The line is cut back to the end of the last whole one; a log of nothing but the byte-order mark keeps that. A
/// last line that this program cannot have written (`couldBeLogLine`) is the text of whoever put the file there, and is
/// ended instead, so that the next event begins a line of its own. Fails when the log cannot be read, cut or ended, and
/// then it is not to be written on.
[[nodiscard]] std::error_code cutBrokenLastLine(GrowingFile& log) {
    const std::uint64_t size = log.size().value_or(0);
    if (size == 0) return {};

    constexpr std::uint64_t kChunk = 4096;
    std::uint64_t kept = 0;
    std::string chunk;
    for (std::uint64_t end = size; end > 0 && kept == 0;) {
        const std::uint64_t start = end > kChunk ? end - kChunk : 0;
        if (const std::error_code error = log.read(start, static_cast<std::size_t>(end - start), chunk)) return error;
        if (chunk.size() != end - start) return {};
        if (const auto newline = chunk.rfind('\n'); newline != std::string::npos) kept = start + newline + 1;
        end = start;
    }
    if (kept == 0 && size >= kByteOrderMark.size()) {
        std::string start;
        if (!log.read(0, kByteOrderMark.size(), start) && start == kByteOrderMark) kept = start.size();
    }
    if (kept == size) return {};
    // The blanks before a tag are no longer than the nesting is deep.
    constexpr std::uint64_t kLongestHead = 256;
    std::string head;
    if (const std::error_code error =
            log.read(kept, static_cast<std::size_t>(std::min(size - kept, kLongestHead)), head))
        return error;
    return couldBeLogLine(head) ? log.cutTo(kept) : log.append("\r\n");
}

/// Tells the user once why the log leaves out what this run does.
void tellFailure() {
    if (!shared.failure || std::exchange(shared.isFailureTold, true)) return;
    reportMessage(MessageLevel::Warning, loadText(Text::LogAheadCaption),
                  format(Text::LogNotWritten, quoteForMessage(shared.path.filename().string()), *shared.failure));
}

/// Nothing more is written to the log in this run. A log that is written on after a failure would hold end tags
/// without their start, and could never be reported again.
void stopWriting(const std::error_code& error) {
    if (!shared.failure) shared.failure = logFailureReason(error);
}

/// Appends `lines` whole, or stops the log where it was.
void append(std::string_view lines) {
    if (const std::error_code error = shared.file->append(lines)) {
        // Should taking back what part of them was written fail too, the record of the log's length tells the next
        // writable open to cut it.
        static_cast<void>(shared.file->cutTo(shared.length));
        stopWriting(error);
        return;
    }
    shared.length += lines.size();
}

bool openForAppending() {
    std::error_code error;
    shared.file = GrowingFile::open(shared.path, GrowingFile::Missing::Create, error);
    if (!shared.file) {
        stopWriting(error);
        return false;
    }
    shared.failure.reset();
    shared.isFailureTold = false;
    // The scopes of this run write whole lines. A log whose broken line stays is left as it is, and as the database
    // records it, for the next open to mend.
    if (const std::error_code cut = shared.openEvents == 0 ? cutBrokenLastLine(*shared.file) : std::error_code()) {
        shared.file.reset();
        stopWriting(cut);
        return false;
    }

    shared.length = shared.file->size().value_or(0);
    if (shared.length == 0) {
        append(kByteOrderMark);
    } else if (shared.openEvents == 0) {  // The scopes of this run write their own end tags.
        std::ifstream log(shared.path, std::ios::binary);
        append(missingEndTags(log));
    }
    return true;
}

std::string eventStart(LogSource source, std::string_view message, const FieldReport& report) {
    return fmt::format("{}<QorvSvLogEvent user=\"{}\" level=\"{}\" datetime=\"{}\" source=\"{}\">{}{}\r\n",
                       QorvSvLogger::getIndentText(), escapeXml(QorvSvLogger::getUserName()), shared.openCount,
                       QorvSvLogger::getDateTimeText(), codeOf(source), escapeXml(message), report.markup);
}

}  // namespace

std::string logFailureReason(const std::error_code& error) {
    if (error == std::errc::too_many_symbolic_link_levels) return loadText(Text::LogIsLink);
    if (error == std::errc::no_such_device) return loadText(Text::LogIsNoFile);
    if (error == std::errc::no_space_on_device) return loadText(Text::LogDiskFull);
    if (error == std::errc::io_error) return loadText(Text::LogDiskError);
    // The system's words, as a clause of the sentence that they end up in.
    const std::string text = error.message();
    return toLower(characters(text, 0, 1)) + std::string(characters(text, 1));
}

QorvSvLogger::QorvSvLogger(const std::filesystem::path& folder, std::string name) {
    setFolder(folder);
    setName(std::move(name));
    shared.path = shared.folder / changeLogFileName(shared.name);

    link();
    if (shared.openCount == 0) {
        openLogFile();
        if (const auto* settings = QorvSvProjectSettings::getCurrent()) shared.level = settings->getLoggingEnabled();
    }
    count();
}

QorvSvLogger::~QorvSvLogger() {
    if (isCounted_) {
        // Projects close in any order. The level belongs to the newest logger, so an older one passes its own along.
        if (child_)
            child_->savedLevel_ = savedLevel_;
        else
            shared.level = savedLevel_;
        closeEvent();
        if (shared.openCount == 0) closeLogFile();
    }
    unlink();
}

void QorvSvLogger::link() {
    savedLevel_ = shared.level;
    parent_ = std::exchange(shared.current, this);
    if (parent_) parent_->child_ = this;
}

void QorvSvLogger::unlink() {
    if (parent_) parent_->child_ = child_;
    if (child_)
        child_->parent_ = parent_;
    else
        shared.current = parent_;
}

void QorvSvLogger::count() {
    isCounted_ = true;
    ++shared.openCount;
    ++shared.depth;
}

bool QorvSvLogger::beginScope() {
    link();
    const auto* settings = QorvSvProjectSettings::getCurrent();
    if (!settings) return false;

    if (shared.openCount == 0) openLogFile();
    if (shared.openCount <= 1) shared.level = settings->getLoggingEnabled();
    return true;
}

void QorvSvLogger::openEvent(LogSource source, std::string_view message) {
    if (message.empty()) return;
    if (!isLogFileOpen()) return tellFailure();
    if (parent_) parent_->noteNestedEvent();
    writeLine(eventStart(source, message, {}));
    isEventOpen_ = true;
    ++shared.openEvents;
    start_ = std::chrono::steady_clock::now();
}

void QorvSvLogger::enterScope(LogDetail detail) {
    count();
    if (detail != LogDetail::Always && !QorvSvProjectSettings::getCurrent()->getLoggingVerboseMode())
        shared.level = false;
}

void QorvSvLogger::noteNestedEvent() {
    if (!isEventOpen_ || isNestingOpen_) return;
    writeLine(getIndentText() + "<QorvSvLogNesting>\r\n");
    isNestingOpen_ = true;
    ++shared.depth;
}

void QorvSvLogger::closeEvent() {
    std::string lines;
    if (isNestingOpen_) {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        lines = fmt::format("{}<QorvSvLogTiming ticks=\"{}\"/>\r\n{}</QorvSvLogNesting>\r\n", getIndentText(),
                            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), getIndentText(-1));
        --shared.depth;
    }
    --shared.openCount;
    --shared.depth;
    if (!isEventOpen_) return;
    writeLine(lines + getIndentText() + std::string(kEventEnd));
    --shared.openEvents;
}

bool QorvSvLogger::logEvent(LogSource source, std::string_view message, const FieldReport& report) {
    if (!shared.level || (message.empty() && report.empty())) return false;
    if (!isLogFileOpen()) {
        tellFailure();
        return false;
    }
    shared.current->noteNestedEvent();
    writeLine(eventStart(source, message, report) + getIndentText() + std::string(kEventEnd));
    return true;
}

void QorvSvLogger::followLoggingEnabled(bool enabled) {
    if (shared.openCount == 1) shared.level = enabled;
    if (child_) child_->setSavedLevel(enabled);
}

void QorvSvLogger::writeLine(std::string_view lines) {
    if (isCurrentProjectReadOnly()) return;
    // Handed to the system at once, but not synced: a logged import writes millions of these.
    if (!shared.failure && (isLogFileOpen() || reopenLogFile())) append(lines);
    tellFailure();
}

bool QorvSvLogger::openLogFile() {
    if (isLogFileOpen() || isCurrentProjectReadOnly()) return true;
    if (shared.path.empty()) return false;
    ensureFolderExists(shared.folder);
    return fileExists(shared.path) ? reopenLogFile() : openForAppending();
}

bool QorvSvLogger::reopenLogFile() {
    if (isLogFileOpen() || isCurrentProjectReadOnly()) return true;
    if (!fileExists(shared.path)) return false;
    if (isReadOnly(shared.path)) {
        shared.failure = loadText(Text::LogIsReadOnly);
        return false;
    }
    return openForAppending();
}

void QorvSvLogger::closeLogFile() {
    shared.file.reset();
    shared.failure.reset();
    shared.isFailureTold = false;
}

bool QorvSvLogger::isLogFileOpen() {
    return shared.file.has_value();
}

std::optional<LogMark> QorvSvLogger::markLog() {
    if (!isLogFileOpen()) return std::nullopt;
    return LogMark{shared.length, shared.depth, shared.openEvents, shared.current,
                   shared.current && shared.current->isNestingOpen_};
}

void QorvSvLogger::cutLogBack(const LogMark& mark) {
    if (!isLogFileOpen() || shared.current != mark.current || shared.openEvents != mark.openEvents ||
        mark.length >= shared.length)
        return;
    // Every line is written as it comes, and appending follows the file's end wherever it is. Where the cut fails, the
    // record of the length that was kept tells the next writable open to cut there.
    if (const std::error_code error = shared.file->cutTo(mark.length)) stopWriting(error);
    shared.length = mark.length;
    shared.depth = mark.depth;
    if (shared.current) shared.current->isNestingOpen_ = mark.isNestingOpen;
}

bool QorvSvLogger::getLoggingLevel() {
    return shared.level;
}

const std::filesystem::path& QorvSvLogger::getFolder() {
    return shared.folder;
}

void QorvSvLogger::setFolder(const std::filesystem::path& folder) {
    shared.folder = folder / "";
}

const std::string& QorvSvLogger::getName() {
    return shared.name;
}

void QorvSvLogger::setName(std::string name) {
    shared.name = std::move(name);
}

const std::vector<std::string>& QorvSvLogger::getExcludedFieldNames() {
    return shared.excludedFields;
}

bool QorvSvLogger::isExcludedFieldName(std::string_view name) {
    return std::ranges::any_of(shared.excludedFields, [&](const auto& field) { return equalsNoCase(field, name); });
}

void QorvSvLogger::addExcludedFieldName(std::string_view name) {
    if (!isExcludedFieldName(name)) shared.excludedFields.emplace_back(name);
}

std::string QorvSvLogger::getIndentText(int extraLevels) {
    return std::string(2 * static_cast<std::size_t>(std::max(shared.depth + extraLevels, 0)), ' ');
}

std::string QorvSvLogger::getDateTimeText() {
    return formatLocalTime(currentTime());
}

std::string QorvSvLogger::getUserName() {
    return userName();
}

}  // namespace qorv
