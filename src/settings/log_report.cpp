#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "base/files.h"
#include "base/messages.h"
#include "base/resource_text.h"
#include "base/scope.h"
#include "base/text.h"
#include "base/xml_fragment.h"
#include "base/xsl_transform.h"
#include "project/project_files.h"
#include "settings/log_markup.h"
#include "settings/logger.h"
#include "settings/user_settings.h"
#include "texts/change_log.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Writes `bytes` to `file`, a scratch name of this run's own: no other run reads it before it is whole, so it needs no
/// temporary of its own, which a stopped run would leave under a name that nothing clears.
bool writeScratchFile(const fs::path& file, std::string_view bytes) {
    return writePrivateFile(file, bytes);
}

/// The log has no root element, so a small document gives it one and takes in `events`, the log or a copy of what is
/// complete of it, as an entity.
std::string wrapperDocument(const fs::path& log, const fs::path& events) {
    return fmt::format(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
        "<!DOCTYPE adocname[\r\n"
        "<!ENTITY anincludedfile1 SYSTEM \"{}\">\r\n]>\r\n"
        "<QorvSvLog datetime=\"{}\" user=\"{}\" logfile=\"{}\">\r\n&anincludedfile1;\r\n</QorvSvLog>\r\n",
        fileUri(events), QorvSvLogger::getDateTimeText(), escapeXml(QorvSvLogger::getUserName()),
        escapeXml(fs::absolute(log).lexically_normal().string()));
}

/// What a log that another run is still writing can be reported of: its events that are complete, and the first line
/// of the event that is not, if that line is whole.
struct CompleteEvents {
    std::uint64_t size = 0;
    std::optional<std::string> unfinished;
};

/// The events of `log` up to the first that lacks its end tag. Texts are escaped and a line holds one tag at most, so
/// the first '<' of a line tells whether it opens an element, closes one or holds one whole.
CompleteEvents completeEventsOf(std::istream& log) {
    CompleteEvents complete;
    std::uint64_t read = 0;
    int depth = 0;
    for (std::string line; std::getline(log, line);) {
        const bool whole = !log.eof();
        read += line.size() + (whole ? 1 : 0);
        const auto start = line.find('<');
        if (!whole || start == std::string::npos) continue;
        if (line.compare(start, 2, "</") == 0) {
            if (depth > 0 && --depth == 0) complete = {read, std::nullopt};
        } else if (line.find("/>") == std::string::npos) {
            if (depth++ == 0) complete.unfinished = line.starts_with(kByteOrderMark) ? line.substr(3) : line;
        }
    }
    return complete;
}

/// The event that stands in the report for one that another run is still writing: its first line, which tells what it
/// is, with a note that what it did is not yet in the report.
std::string unfinishedEvent(const std::optional<std::string>& firstLine) {
    const std::string note = escapeXml(loadText(Text::LogEventUnfinished));
    const std::string end = "\r\n  </QorvSvLogEvent>\r\n";
    if (firstLine) {
        const std::string line(trimRight(*firstLine, "\r"));
        return fmt::format("{} {}{}", line, note, end);
    }
    return fmt::format("  <QorvSvLogEvent user=\"{}\" level=\"1\" datetime=\"{}\" source=\"sdb\">{}{}",
                       escapeXml(QorvSvLogger::getUserName()), QorvSvLogger::getDateTimeText(), note, end);
}

/// The first line of the event that begins at `offset` of `log`, if that line is whole.
std::optional<std::string> eventLineAt(std::string_view log, std::uint64_t offset) {
    if (offset >= log.size()) return std::nullopt;
    const std::string_view rest = log.substr(offset);
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos || rest.substr(0, end).find("<QorvSvLogEvent ") == std::string_view::npos)
        return std::nullopt;
    return std::string(rest.substr(0, end));
}

/// Whether the line that begins at `offset` opens an event of the top level, which the logger writes with two blanks.
bool opensTopEvent(std::string_view bytes, std::size_t offset) {
    std::string_view line = bytes.substr(offset, 20);
    if (offset == 0 && line.starts_with(kByteOrderMark)) line = bytes.substr(kByteOrderMark.size(), 20);
    return line.starts_with("  <QorvSvLogEvent ");
}

/// The event of the top level that stands in the report for one that cannot be read: its first line, when that can,
/// with a note that names the line of the log and why.
std::string unreadableEvent(std::string_view event, const XmlFault& fault, std::size_t firstLine) {
    const std::string note = escapeXml(format(Text::LogEventUnreadable, firstLine + fault.line - 1, fault.message));
    const std::string end = "\r\n  </QorvSvLogEvent>\r\n";
    const std::string_view head = trimRight(event.substr(0, event.find('\n')), "\r");
    if (fault.line > 1 && !findXmlFault(fmt::format("{}{}", head, end))) return fmt::format("{} {}{}", head, note, end);
    return fmt::format("  <QorvSvLogEvent user=\"\" level=\"1\" datetime=\"\" source=\"sdb\">{}{}", note, end);
}

/// `bytes`, a copy of the log, with each event of the top level that is not well-formed replaced, so that one damaged
/// byte costs the report only its event. Each such line of `log` is reported as a warning.
std::string withReadableEvents(std::string bytes, const fs::path& log) {
    // One pass, which builds nothing, tells whether any event needs to be looked at alone.
    const std::string_view events =
        std::string_view(bytes).substr(bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    if (!findXmlFault(events)) return bytes;
    // Made only once an event cannot be read, of all that came before it.
    std::optional<std::string> readable;
    std::size_t line = 1;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = start;
        std::size_t lines = 0;
        do {
            const std::size_t next = bytes.find('\n', end);
            end = next == std::string::npos ? bytes.size() : next + 1;
            ++lines;
        } while (end < bytes.size() && !opensTopEvent(bytes, end));
        std::string_view event = std::string_view(bytes).substr(start, end - start);
        const std::size_t markSize = start == 0 && event.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
        event.remove_prefix(markSize);
        if (const std::optional<XmlFault> fault = findXmlFault(event)) {
            reportMessage(MessageLevel::Warning, loadText(Text::LogAheadCaption),
                          format(Text::LogLineUnreadable, line + fault->line - 1, log.string(), fault->message));
            if (!readable) readable = bytes.substr(0, start + markSize);
            *readable += unreadableEvent(event, *fault, line);
        } else if (readable) {
            *readable += event;
        }
        line += lines;
        start = end;
    }
    return readable ? std::move(*readable) : std::move(bytes);
}

/// The report is made of a copy of the events that are kept, read from the log at one moment: a run that writes the log
/// meanwhile may leave its last line half written at any time. While another run writes the log, its last event lacks
/// its end tags: the copy ends with the complete events, followed by the first that is not, without its content. What
/// lies beyond the length that the database records has not been kept yet, and the first event there stands in the
/// report as that run's work. With no run at work, what lies beyond was undone, and the copy ends as the next writer
/// leaves the log: cut back to the record, its broken line gone and every event that is open ended. False when the
/// copy cannot be made.
bool copyKeptEvents(const fs::path& log, const fs::path& copy, std::optional<std::uint64_t> committed,
                    bool anotherRunAtWork) {
    // Read as every file is read, so that a read that the disk fails is told as such (`takeReadFailure`).
    std::optional<std::string> read = readFile(log);
    if (!read) return false;
    const std::string whole = std::move(*read);
    // A log that is shorter than the record was cut or begun anew by hand, and the record tells nothing of it.
    if (committed && *committed > whole.size()) committed.reset();
    const bool isAllKept = !committed || *committed == whole.size();

    std::string bytes = whole.substr(0, committed.value_or(whole.size()));
    if (anotherRunAtWork) {
        std::istringstream kept(bytes);
        CompleteEvents complete = completeEventsOf(kept);
        if (complete.size == bytes.size() && !isAllKept) complete.unfinished = eventLineAt(whole, bytes.size());
        bytes.resize(complete.size);
        if (bytes.empty()) bytes = kByteOrderMark;
        bytes += unfinishedEvent(complete.unfinished);
    } else {
        bytes.resize(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
        if (bytes.empty()) bytes = kByteOrderMark;
        std::istringstream kept(bytes);
        bytes += missingEndTags(kept);
    }
    return writeScratchFile(copy, withReadableEvents(std::move(bytes), log));
}

/// Only a regular file is opened: a pipe would hold the report until something wrote to it.
bool isReadableFile(const fs::path& file) {
    return fileKind(file) == FileKind::Regular && std::ifstream(file).is_open();
}

}  // namespace

fs::path QorvSvLogger::getLogReportPath(const fs::path& folder, std::string_view name) {
    return folder / logReportFileName(name);
}

QorvSvStatus QorvSvLogger::showLogReport(const fs::path& folder, std::string_view name,
                                         std::optional<std::uint64_t> committedLength, bool anotherRunAtWork,
                                         XslOutcome* transform) {
    // Every event is flushed as it is written, so a log that is open can be read as it stands, up to its last event.
    const fs::path log = folder / changeLogFileName(name);
    if (!isReadableFile(log)) return QorvSvStatus::LogFileNotFound;

    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    const fs::path styleSheet = user ? user->getLoggingXslFilePath() : fs::path();
    if (!isReadableFile(styleSheet)) return QorvSvStatus::StyleSheetNotFound;

    // The copy and the wrapper are this run's own, so that reports made side by side never read or remove each other's.
    // What reports that were stopped left of theirs, and of their pages, goes; so does what reports of earlier versions
    // left, which wrote each scratch file through a temporary of its own.
    const fs::path report = getLogReportPath(folder, name);
    // A folder that may not be written, or a page that may not be replaced, is left as it is, the last page too.
    if (isReadOnly(folder) || isReadOnly(report)) return QorvSvStatus::ReportWrapperFailed;
    removeAbandonedTemporaries(log);
    removeAbandonedTemporaries(folder / fmt::format(".{}", log.filename().string()));
    removeAbandonedTemporaries(report);
    // Never the log itself, which a writer may be adding to while the report reads it.
    const fs::path copy = temporaryBeside(log, "report");
    const ScopeExit removeCopy([&] { removeFile(copy); });
    if (!copyKeptEvents(log, copy, committedLength, anotherRunAtWork)) return QorvSvStatus::ReportWrapperFailed;
    const fs::path wrapper = temporaryBeside(log, "wrapper");
    const ScopeExit removeWrapper([&] { removeFile(wrapper); });
    if (!writeScratchFile(wrapper, wrapperDocument(log, copy))) return QorvSvStatus::ReportWrapperFailed;

    // The page takes the place of the last one in one step, so that a report made beside this one is never missing;
    // one that could not be made leaves none, which might be taken for it.
    XslOutcome outcome = xmlXslToHtmlTransform(styleSheet, wrapper, report, copy);
    if (!outcome) {
        removeFile(report);
        if (transform) *transform = std::move(outcome);
        return QorvSvStatus::ReportTransformFailed;
    }
    return QorvSvStatus::Ok;
}

}  // namespace qorv
