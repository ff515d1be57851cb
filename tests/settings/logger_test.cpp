/*
 * Tests the change log of a project: the nested events written to it, what is cut from it after
 * work was undone or a run stopped, and the HTML page that a style sheet makes of it. Events come
 * from project.logMessage or from logger scopes, whose lifetimes give the nesting. The tests read
 * the log file back directly or through a report. The current logger and the open log file are
 * shared by the whole process, so a test closes the log or the project before it replaces the
 * file.
 */
#include "settings/logger.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <regex>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "base/embedded.h"
#include "settings/field_formatters.h"
#include "settings/log_commits.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"
#include "storage/connection.h"
#include "support/paths.h"
#include "support/project_fixture.h"

namespace qorv {
namespace {

using testing::HasSubstr;
using testing::Not;
using enum QorvSvStatus;

// The argument of a scope takes the place of %1, so 2 gives "Work on 2".
constexpr ResourceText kWork{0, "Work on %1"};

// A project with logging switched on and a style sheet of its own.
class ChangeLog : public test::ProjectTest {
protected:
    ChangeLog() {
        project.getSettings()->setLoggingEnabled(true);
        EXPECT_EQ(project.getSettings()->save(), Ok);
        // Measured after the settings are saved, so that logged() leaves out what the set-up
        // itself wrote.
        start_ = readFile(file(".log")).value().size();
        useStyleSheet(embeddedFile("Sample Change Report.xsl"));
    }

    // With ".log" this is the log beside the project's database, and with ".html" the page of its
    // report.
    Path file(const std::string& extension) { return project.getFolder() / (project.getName() + extension); }

    /// What the test has logged, without the attributes that vary.
    std::string logged() {
        // The blank before each attribute goes with it, so the expected texts need no gaps where
        // attributes stood.
        const std::regex varying(R"( (user|datetime|ticks)="[^"]*")");
        // substr throws if the log has become shorter than start_, so this suits only tests that
        // do not cut the log below where they began.
        return std::regex_replace(readFile(file(".log")).value().substr(start_), varying, "");
    }

    // The setting takes the folder, not the file. Each call overwrites the same Style.xsl, so the
    // folder holds one style sheet at a time.
    void useStyleSheet(std::string_view text) {
        QorvSvUserSettings::getCurrent()->setLoggingXslPath(styles_.write("Style.xsl", text).parent_path());
    }

    // Makes a report of the whole log, since no kept length is passed, and checks what it leaves
    // in the folder whatever the outcome.
    QorvSvStatus makeReport(bool anotherRunAtWork = false) {
        const QorvSvStatus status =
            QorvSvLogger::showLogReport(project.getFolder(), project.getName(), std::nullopt, anotherRunAtWork);
        EXPECT_FALSE(pathExists(file(".rep.xml")));
        // This holds for failures too: a report that fails must not leave the page of an earlier
        // one behind.
        EXPECT_EQ(pathExists(file(".html")), status == Ok);
        return status;
    }

private:
    // Lasts as long as the test, because the user settings point into it.
    test::TempFolder styles_;
    // The length of the log, in bytes, before the test's own events.
    std::size_t start_ = 0;
};

TEST_F(ChangeLog, NestsWhatHappensInsideADetailedScopeOnly) {
    {
        const QorvSvLogger outer(LogDetail::Always, LogSource::Import, kWork, "a");
        // The inner scope is written because its parent is detailed. It is not detailed itself
        // while verbose mode is off, so the message inside it is dropped.
        const QorvSvLogger inner(LogDetail::WhenVerbose, LogSource::Figure, kWork, 2);
        project.logMessage(LogSource::Point, "hidden");
    }
    project.logMessage(LogSource::Point, "after");
    // Once both scopes have ended, in reverse order, the next message is back at level 1.
    EXPECT_EQ(logged(),
              "  <QorvSvLogEvent level=\"1\" source=\"imp\">Work on a\r\n"
              "    <QorvSvLogNesting>\r\n"
              "      <QorvSvLogEvent level=\"2\" source=\"fig\">Work on 2\r\n"
              "      </QorvSvLogEvent>\r\n"
              "      <QorvSvLogTiming/>\r\n"
              "    </QorvSvLogNesting>\r\n"
              "  </QorvSvLogEvent>\r\n"
              "  <QorvSvLogEvent level=\"1\" source=\"pnt\">after\r\n"
              "  </QorvSvLogEvent>\r\n");

    // Verbose mode applies without a save, and to scopes opened from here on.
    project.getSettings()->setLoggingVerboseMode(true);
    const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Figure, kWork, 3);
    project.logMessage(LogSource::Point, "shown");
    // The scope is still open here, so its events must reach the file before it ends.
    EXPECT_THAT(logged(), HasSubstr("level=\"2\" source=\"pnt\">shown"));
}

TEST_F(ChangeLog, SwitchingOffInsideAScopeHoldsAfterIt) {
    {
        const QorvSvLogger scope(LogDetail::Always, LogSource::Project, kWork, 1);
        // The scope began while logging was on, so it keeps its level until it ends. Only then
        // does the new setting leave no level at all.
        project.getSettings()->setLoggingEnabled(false);
        EXPECT_EQ(project.getSettings()->save(), Ok);
        EXPECT_TRUE(QorvSvLogger::getLoggingLevel());
    }
    EXPECT_FALSE(QorvSvLogger::getLoggingLevel());
}

TEST_F(ChangeLog, EachSaveOfTheSettingsReportsItsOwnChanges) {
    QorvSvProjectSettings& settings = *project.getSettings();
    settings.setAnglePrecision(2);
    ASSERT_EQ(settings.save(), Ok);
    settings.setLinearPrecision(1);
    ASSERT_EQ(settings.save(), Ok);
    // Nothing has changed since the save before, so this one logs no event.
    ASSERT_EQ(settings.save(), Ok);

    const std::string log = logged();
    // Counts the places where the text occurs, moving on by one character after each find.
    const auto count = [&](std::string_view text) {
        std::size_t found = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("<QorvSvLogEvent"), 2u);
    // The second save compares with the values of the first save. Had it compared with those at
    // opening, AnglePrecision would be reported twice.
    EXPECT_EQ(count("\"AnglePrecision\""), 1u);
    EXPECT_THAT(log, HasSubstr("field=\"LinearPrecision\" oldvalue=\"3\" newvalue=\"1\""));
}

TEST_F(ChangeLog, ProjectsMayCloseInAnyOrder) {
    const test::TempFolder elsewhere;
    // Held by pointer so that the test decides when it ends, which is after the project opened
    // before it.
    auto second = std::make_unique<QorvSvLogger>(elsewhere.path(), "Second");
    project.close();
    // The closed project was the parent. The link to it must be cleared, or it would dangle.
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_TRUE(second->logEvent(LogSource::Point, "still logging"));
    second.reset();
    // With the last logger gone, neither a level nor an open file may remain in the shared state.
    EXPECT_FALSE(QorvSvLogger::getLoggingLevel());
    EXPECT_FALSE(QorvSvLogger::isLogFileOpen());
}

TEST_F(ChangeLog, NeverTruncatesALogThatItMayNotWriteAndSaysOnceThatItLogsNothing) {
    // The log is closed first so that opening it again meets the read-only file.
    QorvSvLogger::closeLogFile();
    const auto history = readFile(file(".log"));
    setReadOnly(file(".log"), true);
    EXPECT_FALSE(QorvSvLogger::openLogFile());
    // Drops whatever the failed open has said, so that only messages caused by the two events are
    // counted.
    messages.clear();
    project.logMessage(LogSource::Point, "Added point 4");
    project.logMessage(LogSource::Point, "Added point 5");
    // ElementsAre with one matcher demands exactly one message, although two events were lost.
    EXPECT_THAT(messages, testing::ElementsAre(HasSubstr("\"Site.log\" cannot be written: it is read-only")));
    EXPECT_EQ(readFile(file(".log")), history);
}

/// Lets this process write no file beyond `limit` bytes, as a full disk would, until it ends.
class FileSizeLimit {
public:
    // Crossing the limit raises SIGXFSZ, which would end the process. With the signal ignored, the
    // write fails with an error instead, so it is ignored before the limit drops.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays, since an ordinary process could
        // not raise it again.
        const rlimit lower{limit, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    // Undoes the steps in reverse, so the signal regains its effect only when the old limit is
    // back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    // The limits and the signal handler found at construction, both put back by the destructor.
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};

TEST_F(ChangeLog, AWriteThatFailsPartWayIsToldAndLeavesALogThatTheNextOpenEnds) {
    {
        const QorvSvLogger scope(LogDetail::Always, LogSource::Network, kWork, "North");
        project.logMessage(LogSource::Point, "Added point 4");
        // Taken while the scope is open, so it ends inside the nesting block of "North" and not at
        // a finished event.
        const std::string whole = readFile(file(".log")).value();
        messages.clear();
        {
            // Part of the next event fits.
            const FileSizeLimit limit(whole.size() + 20);
            // Only 20 bytes of this event fit. They must be taken out again, since the file is
            // compared with its earlier content below.
            project.logMessage(LogSource::Point, "Added point 5");
            project.logMessage(LogSource::Point, "Added point 6");
        }
        EXPECT_THAT(messages, testing::ElementsAre(HasSubstr("\"Site.log\" cannot be written: file too large.")));
        EXPECT_EQ(readFile(file(".log")), whole);
        // There is room again, but logging stays off after the failure, so point 7 must not appear
        // in the report.
        project.logMessage(LogSource::Point, "Added point 7");
    }
    // The scope has ended without writing its end tags, and it is left to the next open to add
    // them.
    EXPECT_THAT(logged(), Not(HasSubstr("</QorvSvLogNesting>")));
    reopen();
    project.logMessage(LogSource::Point, "Added point 8");
    ASSERT_EQ(makeReport(), Ok);
    const std::string page = readFile(file(".html")).value();
    EXPECT_THAT(page, AllOf(HasSubstr(">Work on North<"), HasSubstr(">Added point 4<"), HasSubstr(">Added point 8<")));
    // Since reopening ended the event, the report does not call it unfinished.
    EXPECT_THAT(page, AllOf(Not(HasSubstr("point 5")), Not(HasSubstr("point 7")), Not(HasSubstr("Not finished"))));
}

TEST_F(ChangeLog, ReportsOnlyTheFieldsThatChanged) {
    // Name changes only in case and Revision is not counted as a change, so neither is reported.
    // Empty was null and Gone is missing from the new values, which does not count either. An
    // empty text on one side, as in Code and Note, is shown as (none).
    const QorvSvLoggerFieldPairCollection before(
        nullptr, {{"Revision", 1}, {"Name", "oak"}, {"Note", "a<b"}, {"Empty", {}}, {"Code", ""}, {"Gone", 1}});
    EXPECT_EQ(
        before.writeChangeReportAgainst({{"Revision", 2}, {"Name", "OAK"}, {"Note", ""}, {"Code", 7}}, " ").markup,
        "\r\n <QorvSvFieldChangeReport>\r\n"
        "   <QorvSvFieldChange field=\"Code\" oldvalue=\"(none)\" newvalue=\"7\" />\r\n"
        "   <QorvSvFieldChange field=\"Note\" oldvalue=\"a&lt;b\" newvalue=\"(none)\" />\r\n"
        " </QorvSvFieldChangeReport>");
    // When nothing differs the report is empty and has no frame around it.
    EXPECT_TRUE(before.writeChangeReportAgainst({{"Name", "oak"}}, "").empty());
    // A plain field report lists what a record holds, and so leaves out the null field.
    EXPECT_THAT(before.writeFieldReport("").markup, AllOf(HasSubstr("\"Gone\" value=\"1\""), Not(HasSubstr("Empty"))));
}

TEST_F(ChangeLog, TheReportShowsHostileTextAsText) {
    // Besides markup, this holds byte 1, which XML does not allow, and byte 0xFF, which never
    // occurs in UTF-8. Each is replaced by one U+FFFD.
    const std::string hostile = "A&B <script>\"\x01\xFF";
    const QorvSvLoggerFieldPairCollection point(&kPointFieldFormatter, {{"Description", hostile}});
    project.logMessage(LogSource::Point, "Added " + hostile, point.writeFieldReport(""));

    ASSERT_EQ(makeReport(), Ok);
    const std::string page = readFile(file(".html")).value();
    EXPECT_THAT(page, HasSubstr(">Added A&amp;B &lt;script&gt;\"\uFFFD\uFFFD<"));
    EXPECT_THAT(page, HasSubstr("<td>A&amp;B &lt;script&gt;"));
    // The opening bracket must not survive anywhere in the page, neither in the message nor in the
    // table of fields.
    EXPECT_THAT(page, Not(HasSubstr("<script")));
}

TEST_F(ChangeLog, ALogThatIsBeingWrittenIsReportedUpToItsUnfinishedEvent) {
    // Only the start of the note, hence the bracket that stays open.
    constexpr std::string_view kNote = "(Not finished: another run of the program is still at work on this";
    // The log ends just after a nesting block opens, inside a nested event, and inside the first
    // tag. In the last case there is no message yet, so the page shows the note alone.
    const struct {
        std::string tail;  ///< what a writer at work, or a run that was killed, left at the end of the log
        std::string shown;
    } cases[] = {
        {"  <QorvSvLogEvent source=\"imp\">Import 7\r\n    <QorvSvLogNesting>\r\n", ">Import 7 " + std::string(kNote)},
        {"  <QorvSvLogEvent source=\"imp\">Import 7\r\n    <QorvSvLogNesting>\r\n      <QorvSvLogEvent level=\"2\" "
         "source=\"pnt\">Added point 5\r\n      </QorvSvLogEvent>\r\n      <QorvSvLogEvent level=\"2\" source=\"pn",
         ">Import 7 " + std::string(kNote)},
        {"  <QorvSvLogEvent user=\"someone\" level=\"1\" date", ">" + std::string(kNote)},
    };
    project.logMessage(LogSource::Point, "Added point 4");
    QorvSvLogger::closeLogFile();
    const std::string complete = readFile(file(".log")).value();
    // Neither a file of the user's nor the copy of a report that was killed is in the way.
    ASSERT_TRUE(replaceFile(file(".rep.log"), "mine"));
    // A leftover temporary of a run that is gone, which the next report has to clear away.
    const Path abandoned = project.getFolder() / ("." + project.getName() + ".log.report.99999999.tmp");
    ASSERT_TRUE(replaceFile(abandoned, "left"));
    // Earlier versions wrote the scratch files through temporaries of their own.
    ASSERT_TRUE(replaceFile(project.getFolder() / (".." + project.getName() + ".log.wrapper.99999999.tmp.99999999.tmp"),
                            "left"));
    const auto temporaries = [&] {
        return std::ranges::count_if(listFolder(project.getFolder()),
                                     [](const Path& entry) { return entry.extension() == ".tmp"; });
    };
    for (const auto& [tail, shown] : cases) {
        // The stream is a temporary, so the text is flushed and the file closed at the end of the
        // statement, before the report reads it. Binary mode keeps the line ends as given.
        std::ofstream(file(".log"), std::ios::trunc | std::ios::binary) << complete << tail;
        // Passing true says that another run is at work, which is why the open event gets the
        // note.
        ASSERT_EQ(makeReport(true), Ok) << tail;
        const std::string page = readFile(file(".html")).value();
        EXPECT_THAT(page, HasSubstr(">Added point 4<"));
        EXPECT_THAT(page, HasSubstr(shown));
        // The nested event is complete in the second case, yet it is not shown while the event
        // around it is unfinished.
        EXPECT_THAT(page, Not(HasSubstr("Added point 5")));
        // A report only reads the log, and must not mend it under another writer.
        EXPECT_EQ(readFile(file(".log")), complete + tail);
        EXPECT_EQ(readFile(file(".rep.log")), "mine");
        EXPECT_EQ(temporaries(), 0);
    }

    // The next run that writes ends what a killed one left open, and cuts the line that it left half written.
    for (const auto& [tail, shown] : cases) {
        std::ofstream(file(".log"), std::ios::trunc | std::ios::binary) << complete << tail;
        // Opening for writing mends the tail, so the same logs now give pages without the note.
        ASSERT_TRUE(QorvSvLogger::openLogFile());
        project.logMessage(LogSource::Point, "Added point 6");
        ASSERT_EQ(makeReport(), Ok) << tail;
        const std::string page = readFile(file(".html")).value();
        EXPECT_THAT(page, HasSubstr(">Added point 6<"));
        EXPECT_THAT(page, Not(HasSubstr(std::string(kNote))));
        QorvSvLogger::closeLogFile();
    }
    std::ofstream(file(".log"), std::ios::trunc | std::ios::binary) << "\xEF\xBB\xBF  <QorvSvLogEvent user=\"x";
    ASSERT_TRUE(QorvSvLogger::openLogFile());
    QorvSvLogger::closeLogFile();
    // The only event was cut off in its first line, so the byte order mark is all that remains.
    EXPECT_EQ(readFile(file(".log")), "\xEF\xBB\xBF");
}

TEST_F(ChangeLog, WorkThatIsUndoneLeavesNoneOfItsEvents) {
    // Runs the work in a transaction that fails, so that the database rolls back and the events
    // logged inside must go too.
    const auto undone = [&](const std::function<void()>& work) {
        // The failure is intended, and the cast drops the status on purpose.
        static_cast<void>(project.transact([&] {
            work();
            return RecordNotFound;
        }));
    };
    // Runs the work in a transaction that commits. Inside an undone one its events still have to
    // disappear.
    const auto kept = [&](const std::function<void()>& work) {
        EXPECT_EQ(project.transact([&] {
            work();
            return Ok;
        }),
                  Ok);
    };
    const auto log = [&](std::string_view message) { project.logMessage(LogSource::Point, message); };
    // The cases differ in where the undone work lies: after a kept event, before the first one,
    // around a nested scope, or around or inside a transaction that succeeds.
    const struct {
        const char* name;
        std::function<void()> work;  ///< Logs "kept" and "undone" events inside the scope of "North".
    } cases[] = {
        {"after a kept event", [&] { log("kept 1"), undone([&] { log("undone 1"); }), log("kept 2"); }},
        // The nesting block of the scope begins in the work that is undone, and again after it.
        {"first in the scope", [&] { undone([&] { log("undone 1"); }), log("kept 1"); }},
        {"a scope of its own",
         [&] {
             undone([&] {
                 const QorvSvLogger inner(LogDetail::Always, LogSource::Import, kWork, "undone 1");
                 log("undone 2");
             });
             log("kept 1");
         }},
        {"kept within undone",
         [&] { undone([&] { kept([&] { log("undone 1"); }), log("undone 2"); }), log("kept 1"); }},
        {"undone within kept", [&] { kept([&] { undone([&] { log("undone 1"); }), log("kept 1"); }); }},
        {"nothing else", [&] { undone([&] { log("undone 1"); }); }},
    };
    for (const auto& [name, work] : cases) {
        // Each case looks only at what it adds, since all of them write to the same log.
        const std::size_t start = logged().size();
        {
            const QorvSvLogger scope(LogDetail::Always, LogSource::Network, kWork, "North");
            work();
        }
        const std::string events = logged().substr(start);
        EXPECT_THAT(events, HasSubstr(">Work on North\r\n")) << name;
        EXPECT_THAT(events, Not(HasSubstr("undone"))) << name;
        // Each element that the log opens, it closes.
        for (const std::string element : {"QorvSvLogEvent", "QorvSvLogNesting"}) {
            // The blank or bracket after the name stops it from matching longer element names, and
            // the slash keeps end tags out of the first count.
            const std::regex start("<" + element + "[ >]"), end("</" + element + ">");
            EXPECT_EQ(std::distance(std::sregex_iterator(events.begin(), events.end(), start), {}),
                      std::distance(std::sregex_iterator(events.begin(), events.end(), end), {}))
                << name << ": " << element;
        }
        // Compared as a string_view, because comparing the two character pointers would not
        // compare the text.
        const bool keeps = std::string_view(name) != "nothing else";
        // A nesting block may stand only where something inside was kept, so a scope whose whole
        // work was undone ends without one.
        EXPECT_EQ(events.find("<QorvSvLogNesting>") != std::string::npos, keeps) << name << ":\n" << events;
    }
    // The report shows that the style sheet can still read the log after all that was taken out.
    EXPECT_EQ(makeReport(), Ok);
}

TEST_F(ChangeLog, TheNextWritableOpenCutsOnlyWhatAStoppedRunLoggedBeyondWhatTheDatabaseKept) {
    project.logMessage(LogSource::Point, "Added point 4");
    project.close();
    // The log as a proper close leaves it. Its size is the length recorded in the database below.
    const std::string kept = readFile(file(".log")).value();
    // Changes the record through a connection of its own, which ends with the call, while the
    // project is closed.
    const auto record = [&](std::string_view sql) {
        SqlConnection database(project.getDatabasePath(), SqlConnection::Access::ReadWrite);
        database.executeScript(std::string(sql));
    };
    const auto event = [](std::string_view source, std::string_view text) {
        return fmt::format("  <QorvSvLogEvent source=\"{}\">{}\r\n  </QorvSvLogEvent>\r\n", source, text);
    };
    // An import that broke off: two events and a nesting block are open, and the last line is
    // unfinished.
    const std::string killed =
        "  <QorvSvLogEvent source=\"imp\">Import 7\r\n    <QorvSvLogNesting>\r\n      <QorvSvLogEvent source=\"pnt\">";
    const std::string opened = event("sdb", "Opened the survey database Site.sqlite");
    // A later run that opened and closed properly. Finding it beyond the record tells an older
    // database from a run that was stopped.
    const std::string laterRun = opened + event("pnt", "Added point 6") + event("sdb", "Closed the survey database");
    // Half of the log, cut further to a whole line where it is used, so it is shorter than the
    // record.
    const std::string half = kept.substr(0, kept.size() / 2);
    // Padded to be longer than the recorded length, so the length alone cannot show that this is
    // another log.
    const std::string otherLog = "\xEF\xBB\xBF" + event("pnt", "Added point 6 of " + std::string(kept.size(), 'x'));
    // The open cuts back to the record only where the log continues the recorded part with an
    // unfinished run. Complete later runs, another log or foreign text are kept, with a warning if
    // there is a record that they contradict.
    const struct {
        std::string_view how;
        std::string log;  ///< As a killed run, the user or another program left it.
        std::string afterOpen;
        bool isRecorded = true;
        bool warns = false;
    } cases[] = {
        {"killed in an import", kept + killed, kept},
        {"killed after an event", kept + event("pnt", "Added point 5"), kept},
        {"killed before its first commit", kept + opened + killed, kept},
        {"cut by hand", half.substr(0, half.rfind('\n') + 1), half.substr(0, half.rfind('\n') + 1)},
        {"removed by hand", "", "\xEF\xBB\xBF"},
        // Only the line that was left half written goes.
        {"of an older version, with no record", kept + killed, kept + killed.substr(0, killed.rfind('\n') + 1), false},
        {"database put back from a copy", kept + laterRun + laterRun + killed, kept + laterRun + laterRun, true, true},
        {"database put back after one run", kept + laterRun, kept + laterRun, true, true},
        {"log replaced by another", otherLog, otherLog, true, true},
        // A file of someone else's text at the log's name loses none of it, and is ended where it ends mid-line.
        {"another's text beyond the record", kept + "notes of my own\r\n", kept + "notes of my own\r\n", true, true},
        {"another's last line unbroken", kept + "notes of my own", kept + "notes of my own\r\n", true, true},
        {"another's text with no record", "\xEF\xBB\xBFnotes of my own", "\xEF\xBB\xBFnotes of my own\r\n", false},
    };
    for (const auto& [how, log, afterOpen, isRecorded, warns] : cases) {
        // Each case sets the record afresh, because the opens of the case before may have changed
        // it.
        record(isRecorded
                   ? fmt::format("INSERT OR REPLACE INTO [NamedValue] VALUES ('ChangeLogLength',{})", kept.size())
                   : "DELETE FROM [NamedValue] WHERE [Name]='ChangeLogLength'");
        ASSERT_TRUE(replaceFile(file(".log"), log));
        // A reader reports the log up to the record only where the open cuts it there.
        ASSERT_TRUE(setReadOnly(project.getDatabasePath(), true));
        ASSERT_EQ(project.open(), Ok);
        ASSERT_FALSE(project.isWritable());
        // The expected result has the recorded size only in those cases where the open cuts
        // exactly there.
        const bool cuts = isRecorded && afterOpen.size() == kept.size();
        // A read-only open cuts nothing itself, but must already tell a reader where the kept part
        // ends.
        EXPECT_EQ(ChangeLogCommits::keptLength(project, file(".log")),
                  cuts ? std::optional<std::uint64_t>(kept.size()) : std::nullopt)
            << how;
        project.close();
        ASSERT_TRUE(setReadOnly(project.getDatabasePath(), false));

        // Only warnings of the writable open that follows are counted.
        messages.clear();
        ASSERT_EQ(project.open(), Ok);
        QorvSvLogger::closeLogFile();
        // The open logs events of its own after the mended part, so only the start is compared.
        EXPECT_THAT(readFile(file(".log")).value(), testing::StartsWith(afterOpen)) << how;
        EXPECT_THAT(readFile(file(".log")).value(), Not(HasSubstr("point 5"))) << how;
        EXPECT_EQ(std::ranges::count_if(messages, [](const auto& text) { return text.find("Site.log") != text.npos; }),
                  warns ? 1 : 0)
            << how;
        project.close();
    }
    // The test ends with the project open, as it began.
    ASSERT_EQ(project.open(), Ok);
}

TEST_F(ChangeLog, NeitherCutsNorWritesTheFileThatALinkInPlaceOfTheLogLeadsTo) {
    project.logMessage(LogSource::Point, "Added point 4");
    project.close();
    const test::TempFolder outside;
    // Far longer than the 10 bytes recorded below, so a cut made through the link would show as a
    // loss.
    const std::string precious(20000, 'p');
    const Path target = outside.write("precious.txt", precious);
    ASSERT_TRUE(removeFile(file(".log")));
    std::filesystem::create_symlink(target, file(".log"));
    {
        // The block closes this connection before the project opens the database.
        SqlConnection database(project.getDatabasePath(), SqlConnection::Access::ReadWrite);
        database.executeScript("INSERT OR REPLACE INTO [NamedValue] VALUES ('ChangeLogLength',10)");
    }
    ASSERT_EQ(project.open(), Ok);
    project.logMessage(LogSource::Point, "Added point 5");
    {
        // A scope is tried as well as single events, since it also writes an end when it closes.
        const QorvSvLogger scope(LogDetail::Always, LogSource::Network, kWork, "North");
        project.logMessage(LogSource::Point, "Added point 6");
    }
    project.close();
    EXPECT_EQ(readFile(target), precious);
    EXPECT_EQ(fileKind(file(".log")), FileKind::Regular);  // Through the link.
    ASSERT_EQ(project.open(), Ok);
}

TEST_F(ChangeLog, AReportTakesThePlaceOfALinkWhereThePageBelongsAndWritesNothingThroughIt) {
    const test::TempFolder outside;
    const Path target = outside.write("precious.html", "precious");
    // The link stands there before the report is made, so a page written in place would end up in
    // the target.
    std::filesystem::create_symlink(target, file(".html"));
    EXPECT_EQ(makeReport(), Ok);
    EXPECT_EQ(readFile(target), "precious");
    EXPECT_TRUE(isPlainFile(file(".html")));
}

TEST_F(ChangeLog, TheReportHoldsWhatTheDatabaseKeptAndTheFirstEventBeyondAsNotFinishedOnlyWhileItsRunIsAtWork) {
    project.logMessage(LogSource::Point, "Added point 4");
    QorvSvLogger::closeLogFile();
    const std::string complete = readFile(file(".log")).value();
    // An event that a commit within its work left open, which the next writer ends.
    const std::string open = complete +
                             "  <QorvSvLogEvent source=\"net\">Work on North\r\n    <QorvSvLogNesting>\r\n"
                             "      <QorvSvLogEvent source=\"pnt\">Added point 5\r\n      </QorvSvLogEvent>\r\n";
    // Whole events of work that runs, or ran and was stopped before its commit.
    const std::string beyond =
        "  <QorvSvLogEvent source=\"imp\">Added the import 7\r\n  </QorvSvLogEvent>\r\n"
        "  <QorvSvLogEvent source=\"grp\">Added the group 8\r\n  </QorvSvLogEvent>\r\n";
    // The member is a reference, so that the loop can tell by its address which of the two logs a
    // case uses.
    const struct {
        const std::string& kept;
        bool anotherRunAtWork;
        std::vector<std::string> shown;
    } cases[] = {
        {complete, true, {">Added the import 7 (Not finished"}},
        {complete, false, {}},
        {open, true, {">Work on North (Not finished"}},
        {open, false, {">Work on North<", ">Added point 5<"}},
    };
    for (const auto& [kept, anotherRunAtWork, shown] : cases) {
        // The whole events always follow the kept part, and only the length passed to the report
        // says where that part ends.
        ASSERT_TRUE(replaceFile(file(".log"), kept + beyond));
        ASSERT_EQ(QorvSvLogger::showLogReport(project.getFolder(), project.getName(), kept.size(), anotherRunAtWork),
                  Ok);
        const std::string page = readFile(file(".html")).value();
        EXPECT_THAT(page, HasSubstr(">Added point 4<"));
        for (const std::string& text : shown) EXPECT_THAT(page, HasSubstr(text)) << anotherRunAtWork;
        EXPECT_THAT(page, Not(HasSubstr("group 8"))) << anotherRunAtWork;
        // Import 7 shows only if the other run is at work and the kept part is complete. With an
        // open event in it, that event takes the note instead.
        EXPECT_EQ(page.find("import 7") != std::string::npos, anotherRunAtWork && &kept == &complete);
        EXPECT_EQ(page.find("Not finished") != std::string::npos, anotherRunAtWork);
    }
}

// One damaged byte, wherever it lies, or elements nested too deep for a style sheet to follow, cost the report the
// event around them, which the page and a warning name by its line of the log; the events before and after it are
// reported, and so is the event inside whose open tag is whole.
TEST_F(ChangeLog, ALineThatCannotBeReadCostsTheReportOnlyItsEvent) {
    project.logMessage(LogSource::Point, "Added point 4");
    QorvSvLogger::closeLogFile();
    const std::string before = readFile(file(".log")).value();
    const auto line = std::ranges::count(before, '\n') + 2;
    // A sound event behind the damaged one, to show that reading goes on after it.
    const std::string after = "  <QorvSvLogEvent source=\"grp\">Added the group 8\r\n  </QorvSvLogEvent>\r\n";
    const auto repeated = [](std::string_view text, int times) {
        std::string all;
        for (int time = 0; time < times; ++time) all += text;
        return all;
    };
    // The damage, and a part of the cause that the warning has to name.
    const struct {
        std::string damaged;
        std::string_view cause;
    } cases[] = {
        {"Added point \xE9", "UTF-8"},
        {"Added point &name;", "'name'"},
        {"Added point &#0;", "value 0"},
        {"\x9C\x01<\xFF<<&" + std::string(200, '\x80'), "value 1"},
        // Deep enough to use up the stack of a style sheet that follows the elements down.
        {repeated("<a>", 100000) + repeated("</a>", 100000), "nested more than 256 deep"},
    };
    for (const auto& [damaged, cause] : cases) {
        SCOPED_TRACE(cause);
        messages.clear();
        // The damaged text lies on the second line of its event, so the message "5" before it is
        // still readable and appears in the page.
        ASSERT_TRUE(replaceFile(file(".log"), before + "  <QorvSvLogEvent source=\"pnt\">5\r\n    " + damaged +
                                                  "\r\n  </QorvSvLogEvent>\r\n" + after));
        ASSERT_EQ(makeReport(), Ok);
        const std::string page = readFile(file(".html")).value();
        EXPECT_THAT(page, HasSubstr(">Added point 4<"));
        EXPECT_THAT(page, HasSubstr(">Added the group 8<"));
        EXPECT_THAT(page, HasSubstr(fmt::format("5 (Line {} of the change log cannot be read", line)));
        // One damaged event gives one warning, even where its line holds several faults.
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_THAT(messages[0], HasSubstr(fmt::format("Line {} of the change log", line)));
        EXPECT_THAT(messages[0], HasSubstr(cause));
    }
    // The log itself stays as it is, and the next report is made alike.
    EXPECT_THAT(readFile(file(".log")).value(), HasSubstr(std::end(cases)[-1].damaged));
    EXPECT_EQ(makeReport(), Ok);
}

// The style sheet is given the log whole, as one document: every node of it, blank text too, stands where it always
// has, and the page comes out byte for byte as it always has, of events nested and events that cannot be read alike.
TEST_F(ChangeLog, MakesThePageOfALogAsItAlwaysHas) {
    QorvSvLogger::closeLogFile();
    // The log and the expected pages are files in the source tree.
    const Path pages = test::sourcePath("tests/settings/pages");
    ASSERT_TRUE(replaceFile(file(".log"), readFile(pages / "events.log").value()));
    const struct {
        std::string styleSheet;
        const char* page;
    } cases[] = {
        {std::string(embeddedFile("Sample Change Report.xsl")), "sample.html"},
        {readFile(pages / "tree.xsl").value(), "tree.xml"},
    };
    // The head of the sample's page names the log and the moment of the report.
    const std::regex head("<header>.*</header>");
    for (const auto& [styleSheet, page] : cases) {
        SCOPED_TRACE(page);
        useStyleSheet(styleSheet);
        ASSERT_EQ(makeReport(), Ok);
        EXPECT_EQ(std::regex_replace(readFile(file(".html")).value(), head, "<header/>"), readFile(pages / page));
    }
    // Each of the two reports warns twice, and the messages are not cleared in between, so there
    // are 4.
    EXPECT_EQ(messages.size(), 2 * std::size(cases));
}

// What a style sheet counts, sorts or finds beside an event is all of the log, however long.
TEST_F(ChangeLog, AStyleSheetSeesEveryEventAtOnce) {
    QorvSvLogger::closeLogFile();
    constexpr int kEvents = 2000;
    // Each of the 2000 imports holds two steps, which makes 6000 events in all. The number is
    // padded to four digits so that sorting as text gives the order of the numbers.
    std::string log = "\xEF\xBB\xBF";
    for (int event = 0; event < kEvents; ++event) {
        log += fmt::format(
            "  <QorvSvLogEvent user=\"u\" level=\"1\" datetime=\"d\" source=\"imp\">Import {:04}\r\n"
            "    <QorvSvLogNesting>\r\n",
            event);
        for (int step = 0; step < 2; ++step)
            log += fmt::format(
                "      <QorvSvLogEvent user=\"u\" level=\"2\" datetime=\"d\" source=\"pnt\">Step {}\r\n"
                "      </QorvSvLogEvent>\r\n",
                step);
        log += "    </QorvSvLogNesting>\r\n  </QorvSvLogEvent>\r\n";
    }
    ASSERT_TRUE(replaceFile(file(".log"), log));
    // The sheet counts all events, those at the top, and the siblings after the first and before
    // the last. Then it sorts the imports downwards and prints the first two.
    useStyleSheet(
        "<x:stylesheet version='1.0' xmlns:x='http://www.w3.org/1999/XSL/Transform'><x:output method='text'/>"
        "<x:template match='/QorvSvLog'>"
        "<x:value-of select=\"concat(count(//QorvSvLogEvent), ' ', count(QorvSvLogEvent), ' ', "
        "count(QorvSvLogEvent[1]/following-sibling::QorvSvLogEvent), ' ', "
        "count(QorvSvLogEvent[last()]/preceding-sibling::*))\"/>"
        "<x:for-each select='QorvSvLogEvent'><x:sort select='normalize-space(text())' order='descending'/>"
        "<x:if test='position() &lt;= 2'>|<x:value-of select='normalize-space(text())'/></x:if></x:for-each>"
        "</x:template></x:stylesheet>");
    ASSERT_EQ(makeReport(), Ok);
    // Of 2000 events at the top, the first has 1999 after it and the last 1999 before it. Sheets
    // that saw the log in pieces would give smaller counts.
    EXPECT_EQ(readFile(file(".html")), "6000 2000 1999 1999|Import 1999|Import 1998");
}

TEST_F(ChangeLog, ReopeningTheLogInsideAScopeEndsItsEventOnce) {
    {
        const QorvSvLogger scope(LogDetail::Always, LogSource::Network, kWork, "North");
        // The file is closed while the scope still lives, so its destructor has to cope with an
        // event whose file is already closed.
        QorvSvLogger::closeLogFile();
    }
    EXPECT_EQ(makeReport(), Ok);
}

TEST_F(ChangeLog, AStyleSheetReachesNoOtherFile) {
    const test::TempFolder other;
    const std::string secret = other.write("secret.xml", "<a>secret</a>").string();
    const auto styleSheet = [](const std::string& body) {
        return "<x:stylesheet version='1.0' xmlns:x='http://www.w3.org/1999/XSL/Transform'><x:template match='/'><p>" +
               body + "</p></x:template></x:stylesheet>";
    };
    // A plain sheet from the same helper succeeds first, so the failures below come from the
    // access to the other file alone.
    useStyleSheet(styleSheet("harmless"));
    EXPECT_EQ(makeReport(), Ok);
    // Reading another file with document() has to fail the whole report and not just yield an
    // empty value.
    useStyleSheet(styleSheet("<x:value-of select=\"document('" + secret + "')\"/>"));
    EXPECT_EQ(makeReport(), ReportTransformFailed);
    // The same holds for writing: the element would create or replace the file that it names.
    useStyleSheet(styleSheet("<x:document href='" + secret + "'>overwritten</x:document>"));
    EXPECT_EQ(makeReport(), ReportTransformFailed);
    EXPECT_EQ(readFile(secret), "<a>secret</a>");
}

TEST_F(ChangeLog, SaysWhatAReportLacks) {
    // No log has been written under this name in the folder.
    EXPECT_EQ(QorvSvLogger::showLogReport(project.getFolder(), "Other"), LogFileNotFound);
    // The project's folder holds no style sheet, so the report stops before it makes a page.
    QorvSvUserSettings::getCurrent()->setLoggingXslPath(project.getFolder());
    EXPECT_EQ(makeReport(), StyleSheetNotFound);
}

}  // namespace
}  // namespace qorv
