#include "base/files.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/names_beside.h"
#include "base/text.h"
#include "support/sanitizers.h"
#include "support/temp_folder.h"

namespace qorv {
namespace {

/// A time of change for a folder just short of two ticks of the clock that stamps folders ago, so that a reading of it
/// can be trusted once `soon` has passed.
struct timespec changedTrustedIn(std::chrono::microseconds soon) {
    struct timespec tick {};
    struct timespec now {};
    EXPECT_EQ(::clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
    EXPECT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    const auto changed = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) -
                         2 * (std::chrono::seconds(tick.tv_sec) + std::chrono::nanoseconds(tick.tv_nsec)) + soon;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(changed);
    return {seconds.count(), static_cast<long>((changed - seconds).count())};
}

void setTimeOfChange(const Path& folder, const struct timespec& changed) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, changed};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// A date beyond what 64 bits of nanoseconds hold tells two files apart all the same, and its time is held to them.
TEST(Files, AStampOfAFarDateComparesItsSecondsAndItsNanoseconds) {
    const test::TempFolder folder;
    const Path a = folder.write("a.txt", "same");
    const Path b = folder.write("b.txt", "same");
    constexpr std::time_t kIn2400 = 13'569'465'600;
    const timespec times[2] = {{kIn2400, 0}, {kIn2400, 0}};
    const timespec later[2] = {{kIn2400, 1}, {kIn2400, 1}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), later, 0), 0);
    const std::optional<FileStamp> stampA = fileStamp(a);
    const std::optional<FileStamp> stampB = fileStamp(b);
    ASSERT_TRUE(stampA && stampB);
    EXPECT_EQ(stampA->modifiedSeconds, kIn2400);
    EXPECT_NE(*stampA, *stampB);
    EXPECT_EQ(stampA->nanosecondsSince1970(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ((FileStamp{1, 5, 0}.nanosecondsSince1970()), 1'000'000'005);
}

TEST(Files, AWriteCutShortLeavesTheOldFileAndNoLitter) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "old");

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const rlimit small{100, saved.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool replaced = replaceFile(file, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_THAT(listFolder(folder.path()), testing::ElementsAre(file));
}

// A folder is read once for the many who ask, and a change of it, also one made at once, is seen by the next to ask;
// the names are the same through any spelling of the folder. A large folder waits out the tick of its change rather
// than be read twice, and shows every change all the same.
TEST(Files, AFolderThatWasListedShowsEveryChangeToTheNextWhoAsks) {
    for (const int bulk : {0, 3000}) {
        SCOPED_TRACE(bulk);
        const test::TempFolder folder;
        folder.write("a.txt", "a");
        folder.write("B.txt", "b");
        for (int file = 0; file < bulk; ++file) folder.write(fmt::format("x{:05}", file), "");
        // Old enough that the listing is kept.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10);
        const struct {
            const char* change;
            std::function<void()> make;
            std::vector<std::string> names;
        } cases[] = {
            {"none", [] {}, {"a.txt", "B.txt"}},
            {"a file made", [&] { folder.write("c.txt", "c"); }, {"a.txt", "B.txt", "c.txt"}},
            {"a file renamed",
             [&] { std::filesystem::rename(folder / "c.txt", folder / "C2.txt"); },
             {"a.txt", "B.txt", "C2.txt"}},
            {"a file removed", [&] { std::filesystem::remove(folder / "C2.txt"); }, {"a.txt", "B.txt"}},
            {"a folder made", [&] { std::filesystem::create_directory(folder / "d"); }, {"a.txt", "B.txt", "d"}},
            {"a file made as a tick ends",
             [&] {
                 folder.write("e.txt", "e");
                 // A reading can be trusted a moment later only, far sooner than a large folder is read.
                 setTimeOfChange(folder.path(), changedTrustedIn(std::chrono::microseconds(100)));
             },
             {"a.txt", "B.txt", "d", "e.txt"}},
        };
        const auto ownNames = [](const std::vector<std::string>& names) {
            std::vector<std::string> own;
            std::ranges::copy_if(names, std::back_inserter(own),
                                 [](const std::string& name) { return name[0] != 'x'; });
            return own;
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.change);
            std::filesystem::last_write_time(folder.path(), old);
            // Read before the change, so that the change must be seen through what was read.
            static_cast<void>(listFolder(folder.path()));
            c.make();
            std::vector<std::string> names;
            for (const Path& entry : listFolder(folder.path())) names.push_back(entry.filename().string());
            EXPECT_EQ(ownNames(names), c.names);
            EXPECT_EQ(ownNames(*folderNames(folder.path() / ".")), c.names);
            EXPECT_EQ(findIgnoringCase(folder / "b.TXT"), folder / "B.txt");
            EXPECT_EQ(findIgnoringCase(folder / "c2.txt"),
                      c.change == std::string("a file renamed") ? folder / "C2.txt" : folder / "c2.txt");
        }
    }
}

// A file may be added while a folder is first read, in the tick of its last change, which its time then does not show:
// what was read then is read again by the next who asks, however long the reading took.
TEST(Files, AFolderChangedWhileItWasReadSoonAfterAChangeIsReadAgain) {
    using std::chrono::nanoseconds;
    const test::TempFolder parent;
    struct timespec tick {};
    ASSERT_EQ(::clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
    const auto margin = 2 * (std::chrono::seconds(tick.tv_sec) + nanoseconds(tick.tv_nsec));
    const auto sinceEpoch = [](const struct timespec& time) {
        return std::chrono::seconds(time.tv_sec) + nanoseconds(time.tv_nsec);
    };
    const auto now = [&] {
        struct timespec time {};
        EXPECT_EQ(::clock_gettime(CLOCK_REALTIME, &time), 0);
        return sinceEpoch(time);
    };
    // Folders read after each folder is filled, so that no reading is kept of a folder that once held its inode, whose
    // cost might make the next reading wait until the folder can be trusted.
    std::vector<Path> others;
    for (int other = 0; other < 8; ++other) {
        others.push_back(parent / fmt::format("other{}", other));
        std::filesystem::create_directory(others.back());
    }
    // The reading must begin before the folder can be trusted; one that a busy machine began later shows nothing, and
    // is tried again with a wider margin.
    std::chrono::microseconds soon(200);
    int shown = 0;
    for (int attempt = 0; attempt < 12 && shown < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::string name = fmt::format("folder{}", attempt);
        const Path folder = parent / name;
        std::filesystem::create_directory(folder);
        for (int file = 0; file < 3000; ++file) parent.write(fmt::format("{}/f{}.txt", name, file), "");
        for (const Path& other : others) static_cast<void>(folderNames(other));
        // The folder changed just less than two ticks ago, so the reading begins too soon to be trusted, and ends
        // after it could have been.
        const struct timespec changed = changedTrustedIn(soon);
        setTimeOfChange(folder, changed);
        const bool tooLate = now() >= sinceEpoch(changed) + margin;
        static_cast<void>(folderNames(folder));
        if (tooLate) {
            soon = std::min(2 * soon, std::chrono::microseconds(20'000));
            continue;
        }
        ++shown;
        // Added in the same tick: the folder keeps its time.
        const std::string added = fmt::format("added{}.txt", attempt);
        parent.write(Path(name) / added, "");
        setTimeOfChange(folder, changed);
        std::this_thread::sleep_for(margin + std::chrono::milliseconds(5));
        const FolderNames names = folderNames(folder);
        EXPECT_NE(std::ranges::find(*names, added), names->end());
    }
    EXPECT_GT(shown, 0);
}

// The names stand in the order that finding one ignoring case relies on, whatever their letters; a name is found
// alike before and after the names were first asked for in that order, the first of those that differ in case only
// where several do; and the names beside a file, asked for first, are the same names in the same order.
TEST(Files, AFolderIsListedInTheOrderOfItsNamesIgnoringCase) {
    const test::TempFolder folder;
    std::vector<std::string> written = {
        "b.TXT", "a.txt", "Ä.txt", "ä",      "AÉ",      "aé",     "οδός",   "ΟΔΌΣ",          "µm",
        "K",     "k",     "\xC3x", "pHoto9", "Photo10", "Photo9", "photo9", ".B.TXT.12.tmp", ".a.txt.7.tmp"};
    // Every spelling of a few words but the small one, written first to last for some words and last to first for the
    // others: in whatever order the folder is read, for some word the spelling read first is not the one to find.
    const std::vector<std::string> words = {"abc", "xyz", "kmq", "dfg"};
    for (std::size_t word = 0; word < words.size(); ++word) {
        for (int step = 1; step < 8; ++step) {
            const int capitals = word % 2 == 0 ? step : 8 - step;
            std::string spelling = words[word];
            for (std::size_t letter = 0; letter < spelling.size(); ++letter)
                if (capitals & (1 << letter)) spelling[letter] = static_cast<char>(std::toupper(spelling[letter]));
            written.push_back(spelling);
        }
    }
    for (const std::string& name : written) folder.write(name, "");
    std::vector<std::string> expected = written;
    std::ranges::sort(expected, [](const std::string& a, const std::string& b) {
        const int order = compareNoCase(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    const auto findAll = [&] {
        std::vector<std::string> found;
        for (const std::string& name : written) found.push_back(findIgnoringCase(folder / toUpper(name)).filename());
        found.push_back(findIgnoringCase(folder / "\u212A").filename());
        found.push_back(findIgnoringCase(folder / "PHOTO9").filename());
        for (const std::string& word : words) found.push_back(findIgnoringCase(folder / word).filename());
        return found;
    };
    const std::vector<std::string> foundAtFirst = findAll();
    std::vector<std::string> beside;
    std::ranges::copy_if(expected, std::back_inserter(beside),
                         [](const std::string& name) { return parseNameBeside(name).has_value(); });
    ASSERT_EQ(beside.size(), 2u);
    EXPECT_EQ(*namesBeside(folder.path()), beside);
    EXPECT_EQ(*folderNames(folder.path()), expected);
    EXPECT_EQ(findAll(), foundAtFirst);
    for (const std::string& name : written) {
        const Path found = findIgnoringCase(folder / toUpper(name));
        EXPECT_TRUE(pathExists(found) && equalsNoCase(found.filename().string(), name)) << name;
    }
    EXPECT_EQ(findIgnoringCase(folder / "PHOTO9").filename(), "Photo9");
    EXPECT_EQ(findIgnoringCase(folder / "\u212A").filename(), "K");
    for (const std::string& word : words) EXPECT_EQ(findIgnoringCase(folder / word).filename(), toUpper(word));
}

TEST(Files, ReadOnlyFilesAndBadCopiesLeaveTheTargetAlone) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "old");
    EXPECT_FALSE(copyFile(folder / "missing", file));
    EXPECT_FALSE(copyFile(file, file));
    setReadOnly(file, true);
    EXPECT_FALSE(replaceFile(file, "new"));
    EXPECT_EQ(readFile(findIgnoringCase(folder / "A.TXT")), "old");
}

TEST(Files, OnlyARegularFileIsReadOrCopied) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "old");
    // A pipe without a writer would hold a reader that waits for one.
    const Path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        Path path;
        FileKind kind;
        std::errc failure;
    } cases[] = {{file, FileKind::Regular, {}},
                 {folder.path(), FileKind::Folder, std::errc::is_a_directory},
                 {"/dev/null", FileKind::Other, std::errc::no_such_device},
                 {pipe, FileKind::Other, std::errc::no_such_device},
                 {folder / "missing", FileKind::Missing, std::errc::no_such_file_or_directory}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileKind(c.path), c.kind);
        if (c.kind == FileKind::Regular) continue;
        EXPECT_EQ(readTextFile(c.path), std::nullopt);
        const std::optional<ReadFailure> failure = takeReadFailure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file, c.path);
        EXPECT_EQ(failure->error, std::make_error_code(c.failure));
        EXPECT_FALSE(copyFile(c.path, file));
        const std::optional<ReadFailure> copied = takeReadFailure();
        ASSERT_TRUE(copied) << "a copy tells why, as a read does";
        EXPECT_EQ(copied->error, std::make_error_code(c.failure));
        EXPECT_EQ(readFile(file), "old");
        // A read that succeeds tells of no failure.
        EXPECT_FALSE(takeReadFailure());
    }
}

TEST(Files, AFileTooLargeForMemoryIsNotReadAndThrowsNothing) {
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
    const test::TempFolder folder;
    const Path file = folder.write("huge.csv", "");
    std::filesystem::resize_file(file, std::uintmax_t{4} << 30);
    // In a child, so that the limit on memory holds for nothing else.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit small{std::uintmax_t{1} << 30, std::uintmax_t{1} << 30};
        ::setrlimit(RLIMIT_AS, &small);
        const bool refused = !readFile(file) && takeReadFailure()->error == std::errc::not_enough_memory;
        ::_exit(refused ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Files, AReaderAskingWhetherALockIsHeldNeverKeepsAWriterOut) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "");
    std::atomic<bool> done = false;
    std::atomic<int> asked = 0;
    // As readers do, over and over: each asks for a moment.
    std::thread reader([&] {
        for (; !done; ++asked) static_cast<void>(isLockedByOther(file));
    });
    while (asked == 0) std::this_thread::yield();
    int refused = 0;
    for (int attempt = 0; attempt < 2000; ++attempt) refused += FileLock::tryLock(file) ? 0 : 1;
    done = true;
    reader.join();
    EXPECT_EQ(refused, 0);
}

TEST(Files, ALockKeepsOthersOutUntilItIsDropped) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "");
    auto lock = FileLock::tryLock(file);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(isLockedByOther(file));
    std::error_code failure = std::make_error_code(std::errc::io_error);
    EXPECT_FALSE(FileLock::tryLock(file, &failure));
    EXPECT_FALSE(failure) << "a lock that another holds is no failure to open";
    lock.reset();
    EXPECT_FALSE(isLockedByOther(file));

    EXPECT_FALSE(FileLock::tryLock(folder / "missing", &failure));
    EXPECT_EQ(failure, std::errc::no_such_file_or_directory);
}

mode_t modeOf(const Path& file) {
    struct stat found {};
    return ::lstat(file.c_str(), &found) == 0 ? found.st_mode & 07777 : 0;
}

TEST(Files, AReplacementKeepsTheModeOfTheFileThatItReplaces) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "old");
    ::chmod(file.c_str(), 0600);
    // Only root may give a file to another user, and keeps its owner then.
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOther = 4321;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), kOther, kOther), 0);
    }
    const auto ownerOf = [](const Path& path) {
        struct stat found {};
        return ::stat(path.c_str(), &found) == 0 ? found.st_uid : uid_t(-1);
    };
    const uid_t owner = ownerOf(file);
    ASSERT_TRUE(replaceFile(file, "new"));
    EXPECT_EQ(modeOf(file), 0600U);
    EXPECT_EQ(ownerOf(file), owner);

    // As the umask leaves a file that is new.
    const Path staged = folder.write("a.txt.staged", "staged");
    ::chmod(staged.c_str(), 0644);
    ASSERT_TRUE(replaceWithFile(file, staged));
    EXPECT_EQ(modeOf(file), 0600U);
    EXPECT_EQ(ownerOf(file), owner);
    if (root) {
        EXPECT_EQ(owner, kOther);
    }
    EXPECT_EQ(readFile(file), "staged");

    // A copy that replaces nothing is as open to others as what it copies.
    ASSERT_TRUE(copyFile(file, folder / "copy.txt"));
    EXPECT_EQ(modeOf(folder / "copy.txt"), 0600U);
}

TEST(Files, ALinkOrAPipeNeverTakesAFilesPlaceNorIsALinkReplacedByOne) {
    const test::TempFolder folder;
    const Path file = folder.write("a.txt", "old");
    const Path target = folder.write("target.txt", "target");
    const Path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Path linkToFile = folder / "link.txt";
    std::filesystem::create_symlink(target, linkToFile);
    const Path replacement = folder.write("replacement", "new");

    EXPECT_FALSE(replaceWithFile(file, pipe));
    EXPECT_FALSE(replaceWithFile(file, linkToFile));
    EXPECT_EQ(readFile(file), "old");
    EXPECT_FALSE(replaceWithFile(linkToFile, replacement));
    EXPECT_TRUE(isLink(linkToFile));
    EXPECT_EQ(readFile(target), "target");

    // Replacing what a link leads to leaves the link a link.
    ASSERT_TRUE(replaceFile(linkToFile, "through"));
    EXPECT_TRUE(isLink(linkToFile));
    EXPECT_EQ(readFile(target), "through");
    EXPECT_FALSE(isPlainFile(linkToFile));
    EXPECT_TRUE(isPlainFile(target));
    EXPECT_EQ(fileIdentity(linkToFile), fileIdentity(target));
    EXPECT_NE(fileIdentity(file), fileIdentity(target));
}

TEST(Files, ALinkThatLeadsNowhereIsReplacedWhereItLies) {
    const test::TempFolder folder;
    const Path link = folder / "link.txt";
    std::filesystem::create_symlink(folder / "elsewhere.txt", link);
    ASSERT_TRUE(replaceFile(link, "new"));
    EXPECT_TRUE(isPlainFile(link));
    EXPECT_EQ(readFile(link), "new");
    EXPECT_FALSE(pathExists(folder / "elsewhere.txt"));
}

TEST(Files, AFileTargetReplacesWhatItsNameLedToWhenItWasFound) {
    namespace fs = std::filesystem;
    const struct {
        std::string meanwhile;
        bool replaced;
        std::string written;  ///< What the file named out.txt holds then.
    } cases[] = {
        // A link is replaced itself.
        {"out.txt becomes a link to precious", true, "new"},
        // Another name of a file that must stay is refused.
        {"out.txt becomes another name of precious", false, "precious"},
        // The rename goes by name, and that name now leads to another folder.
        {"the folder is moved and a link to another takes its place", false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        const test::TempFolder folder;
        const Path precious = folder.write("other/precious", "precious");
        const Path out = folder.write("site/out.txt", "old");
        const FileTarget target =
            FileTarget::find(out, [&](const FileIdentity& found) { return found == fileIdentity(precious); });
        fs::remove(out);
        if (c.meanwhile.ends_with("link to precious")) fs::create_symlink(precious, out);
        if (c.meanwhile.ends_with("name of precious")) fs::create_hard_link(precious, out);
        if (c.meanwhile.starts_with("the folder")) {
            folder.write("site/out.txt", "old");
            fs::rename(folder / "site", folder / "moved");
            fs::create_directory_symlink(folder / "other", folder / "site");
            fs::rename(folder / "other/precious", folder / "other/out.txt");
        }
        EXPECT_EQ(target.replace("new"), c.replaced);
        EXPECT_EQ(target.refused(), c.meanwhile.ends_with("name of precious"));
        if (c.meanwhile.starts_with("the folder")) {
            EXPECT_EQ(readFile(folder / "other/out.txt"), "precious");
            EXPECT_EQ(readFile(folder / "moved/out.txt"), c.written);
            // Nor is the temporary left in the folder that was found.
            EXPECT_EQ(listFolder(folder / "moved").size(), 1U);
        } else {
            EXPECT_EQ(readFile(precious), "precious");
            EXPECT_EQ(readFile(out), c.written);
        }
    }
}

TEST(Files, APipeIsWrittenOnlyWhileItsNameLeadsToThePipeThatWasFound) {
    const test::TempFolder folder;
    const Path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto readerOf = [](const Path& fifo) { return FileHandle(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)); };
    const auto take = [](const FileHandle& reader) {
        std::string bytes(16, '\0');
        const ssize_t count = ::read(reader.get(), bytes.data(), bytes.size());
        return count > 0 ? bytes.substr(0, static_cast<std::size_t>(count)) : std::string();
    };
    const FileTarget target = FileTarget::find(pipe);
    {
        const FileHandle reader = readerOf(pipe);
        ASSERT_TRUE(target.replace("first"));
        EXPECT_EQ(take(reader), "first");
    }
    // Another pipe under the name, or at the end of a link in its place. The pipes that were there are kept, so
    // that the new one is not given the number of one that is gone.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to another pipe" : "another pipe");
        std::filesystem::rename(pipe, folder / fmt::format("was{}", linked));
        const Path other = linked ? folder / "other" : pipe;
        ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
        if (linked) std::filesystem::create_symlink(other, pipe);
        const FileHandle reader = readerOf(other);
        EXPECT_FALSE(target.replace("second"));
        EXPECT_EQ(take(reader), "");
    }
}

TEST(Files, AnEntryIsReplacedItselfWhateverLiesThere) {
    namespace fs = std::filesystem;
    const struct {
        std::string there;
        bool replaced;
    } cases[] = {
        {"a link to a file", true}, {"a link that leads nowhere", true}, {"a pipe", true}, {"a file", true},
        {"a folder", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.there);
        const test::TempFolder folder;
        const Path precious = folder.write("other/precious", "precious");
        const Path entry = folder / "entry";
        if (c.there == "a link to a file") fs::create_symlink(precious, entry);
        if (c.there == "a link that leads nowhere") fs::create_symlink(folder / "other/gone", entry);
        if (c.there == "a pipe") {
            ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
        }
        if (c.there == "a file") {
            folder.write("entry", "old");
            ::chmod(entry.c_str(), 0640);
        }
        if (c.there == "a folder") fs::create_directory(entry);

        // A pipe without a reader would hold the write for ever.
        EXPECT_EQ(replaceEntry(entry, "new"), c.replaced);
        EXPECT_EQ(readFile(precious), "precious");
        EXPECT_FALSE(pathExists(folder / "other/gone"));
        EXPECT_EQ(listFolder(folder.path()).size(), 2U);
        if (!c.replaced) continue;
        EXPECT_TRUE(isPlainFile(entry));
        EXPECT_EQ(readFile(entry), "new");
        if (c.there == "a file") {
            EXPECT_EQ(modeOf(entry), 0640U);
        }
    }
}

TEST(Files, AScratchNameIsFreedOfWhateverLiesThere) {
    const test::TempFolder folder;
    const Path target = folder.write("target.txt", "target");
    const Path file = folder / "a.log";
    const Path planted = folder / fmt::format(".a.log.report.{}.tmp", ::getpid());
    std::filesystem::create_symlink(target, planted);
    const Path scratch = temporaryBeside(file, "report");
    EXPECT_EQ(scratch, planted);
    ASSERT_TRUE(replaceFile(scratch, "scratch"));
    EXPECT_EQ(readFile(target), "target");
}

}  // namespace
}  // namespace qorv
