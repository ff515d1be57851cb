/*
 * Runs the program with mistaken command lines, missing files and broken scripts, and checks the
 * wording and often the exit code of what it answers. Most tests loop over a table that pairs a
 * command with a piece of the expected message, going through `ok`, `fails` or `velmora`,
 * depending on whether success, failure or the raw result is wanted. Files and projects made in
 * `folder` last from one case to the next within a test, so the order of some cases matters. Two
 * tests run no command: they read the source tree and the README.
 */
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/files.h"
#include "base/text.h"
#include "support/paths.h"
#include "support/program.h"

namespace qorv {
namespace {

using testing::HasSubstr;
using testing::Not;
using Usage = test::ProgramTest;

// Exit code 2 marks a mistake in the command line. The help pointed to is the nearest one: an
// unknown command gets the general help, `run` without a script gets the help of `run`.
TEST_F(Usage, MistakesExitWithTwoAndPointToTheHelp) {
    EXPECT_THAT(ok("--version"), HasSubstr("velmora 1."));
    EXPECT_THAT(fails("", 2), HasSubstr("Commands:"));
    EXPECT_THAT(fails("frobnicate", 2), HasSubstr("velmora --help"));
    EXPECT_THAT(fails("run", 2), HasSubstr("velmora run --help"));
    EXPECT_THAT(fails("run a --fast", 2), HasSubstr("--fast"));
}

TEST_F(Usage, AMistakeIsToldInTheWordsOfTheCommandLine) {
    // This makes the first word of `site point list` the name of an existing folder, which is what
    // the advice to use -C answers.
    std::filesystem::create_directory(folder / "site");
    const std::pair<std::string, std::string> cases[] = {
        {"pont list", "there is no command \"pont\"; did you mean 'velmora point'?"},
        {"point ad 5 1 2", "did you mean 'velmora point add'?"},
        {"translate --base 0,0", "did you mean 'velmora project translate'?"},
        {"site point list", "name it with -C: 'velmora -C site COMMAND'"},
        {"point add 1 2 3 4 5 6", "2 words too many: 5 6; see 'velmora point add --help'"},
        {"point add 1 2 3 4 -5", "one word too many: -5;"},
        {"setup add --network N 1 --backsight 2 --heigth 1.5", "there is no option --heigth;"},
        {"setup add --network N 1 --backsite 2", "there is no option --backsite;"},
        {"setup add --network N 1 --backsight", "--backsight needs POINT;"},
        {"point list --event 1 --event 2", "--event is given more than once;"},
        // A folder or name forgotten before the next option.
        {"project create -C --units meter", "-C needs FOLDER, and --units is an option;"},
        {"import site.csv --format --offset 3", "--format needs NAME, and --offset is an option;"},
        {"drawing plot -o --view plan", "-o needs FILE, and --view is an option;"},
    };
    for (const auto& [arguments, message] : cases) EXPECT_THAT(fails(arguments, 2), HasSubstr(message)) << arguments;
    // Had -C taken `--units` as its folder, `meter` would be left over as the name of the project
    // to create.
    EXPECT_FALSE(std::filesystem::exists(folder / "meter"));
}

// What a message advises to type works as it stands from the folder where the command was typed: it names the project
// as -C gave it, and quotes what the shell would split.
TEST_F(Usage, AnAdvisedCommandNamesTheProjectAsItWasGiven) {
    ok("project create . --units meter");
    ok("project create job --units meter");
    ok("project create 'my job' --units meter");
    // The cases build on each other. The first creates network B in `job`, so the same check then
    // advises a setting instead, and later cases add to B. The last case still finds B missing,
    // because the project of the current folder is a different one. `said` is empty where the
    // advice is only compared, for instance because it holds placeholders such as STATION.
    const struct {
        std::string command, advice, said;
    } cases[] = {
        {"-C job network check B", "'velmora -C job network create B'", "Created the network B"},
        {"-C job network check B", "'velmora -C job settings set UseDistanceDifference true'",
         "UseDistanceDifference is now true"},
        {"-C 'my job' network check 'North Site'", R"('velmora -C "my job" network create "North Site"')",
         "Created the network North Site"},
        {"-C 'my job' shot edit --network 'North Site' 4 --slope 1",
         R"('velmora -C "my job" shot list --network "North Site"')", ""},
        {"-C job shot add --network B 5 --angle 1", "'velmora -C job setup add --network B STATION --backsight POINT'",
         ""},
        {"-C job setup add --network B 1 --backsight 2", "'velmora -C job control add --network B 1 N E'", ""},
        {"-C job netwrk list", "'velmora -C job network'", ""},
        {"-C job network lst", "'velmora -C job network list'", ""},
        // The current folder's project needs no -C.
        {"network check B", "'velmora network create B'", "Created the network B"},
    };
    for (const auto& [command, advice, said] : cases) {
        SCOPED_TRACE(command);
        const test::ProgramResult result = velmora(command);
        // Both streams are joined, so a case need not say which one carries the advice.
        EXPECT_THAT(result.err + result.out, HasSubstr(advice));
        // Typed as it is said, from the folder where the command was typed.
        if (!said.empty()) {
            // `sizeof` counts the terminating NUL, so it is 9 for the 8 characters of `'velmora`,
            // which also skips the blank after the name. The final 1 drops the closing quote:
            // `'velmora network create B'` has 26 characters, and the 16 from offset 9 are
            // `network create B`.
            EXPECT_THAT(ok(advice.substr(sizeof "'velmora", advice.size() - sizeof "'velmora" - 1)), HasSubstr(said));
        }
    }
}

// Every command line that a message advises is written by the one function that names the project as -C gave it, so
// that no message of a command added later can leave -C out.
TEST(AdvisedCommands, AreWrittenOnlyWhereTheProjectIsNamed) {
    const Path writer = test::sourcePath("cli/hints.cpp");
    const Path header = test::sourcePath("cli/hints.h");
    ASSERT_TRUE(std::filesystem::exists(writer));
    std::vector<std::string> written;
    int files = 0;
    for (const char* root : {"cli", "src", "resources", "platform"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(test::sourcePath(root))) {
            const Path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
            ++files;
            // The two hint files are exempt because they are where such lines belong. They still
            // count in `files`.
            if (std::filesystem::equivalent(path, writer) || std::filesystem::equivalent(path, header)) continue;
            const std::string source = readFile(path).value_or("");
            int number = 0;
            for (const std::string_view line : splitLines(source)) {
                // Both patterns end in a blank, so a message that merely quotes the name, as
                // `'velmora'`, is not taken for advice. The second one looks for a double quote as
                // it is escaped in a source literal.
                ++number;
                // A command line is advised in quotes, starting with the program's name.
                if (line.find("'velmora ") != std::string::npos || line.find("\\\"velmora ") != std::string::npos)
                    written.push_back(fmt::format("{}:{}: {}", path.string(), number, line));
            }
        }
    }
    // An empty list proves something only if the scan really read the tree, so too few files fail
    // the test as well.
    EXPECT_GT(files, 100);
    EXPECT_THAT(written, testing::IsEmpty());
}

TEST_F(Usage, AFileThatCannotBeWrittenIsToldWithItsFolder) {
    ok("project create site --units meter");
    ok("-C site query create Q");
    const std::string missing = (folder / "missing").string();
    for (const std::string command :
         {"settings export", "property export", "query export Q", "fieldbook --figures -o", "drawing plot -o"}) {
        // The file name completes each command, which is why two of them end in `-o`. The plot
        // gets an .svg name and, before it runs, a drawing to plot.
        const std::string file = missing + (command.starts_with("drawing") ? "/plan.svg" : "/out.txt");
        if (command.starts_with("drawing")) ok("-C site drawing insert");
        EXPECT_THAT(fails("-C site " + command + " " + file), HasSubstr(": there is no folder " + missing)) << command;
    }
}

TEST_F(Usage, AMissingFileIsToldInOneWording) {
    ok("project create site --units meter");
    // The survey file must exist, so that the code table is the only file missing in the `--sym`
    // case.
    folder.write("day.kvn", "");
    const std::pair<std::string, std::string> cases[] = {
        {"import nope.csv", "nope.csv"},
        {"import day.kvn --format KVN --sym nope.sym", "nope.sym; name a code table with --sym"},
        {"settings import nope.txt", "nope.txt"},
        {"settings --user import nope.txt", "nope.txt"},
        {"property import nope.txt", "nope.txt"},
        {"property import nope.xml", "nope.xml"},
        {"query import nope", "nope.qml"},
        {"run nope.txt", "nope.txt"},
    };
    for (const auto& [arguments, file] : cases)
        EXPECT_THAT(fails("-C site " + arguments), HasSubstr("velmora: there is no file " + file)) << arguments;

    // A name in another case is the same file.
    folder.write("Day.csv", "1,10,20,0,TREE\n");
    // The name is looked up in the folder where the command is typed, not in the project that -C
    // names.
    EXPECT_THAT(ok("-C site import DAY.csv"), HasSubstr("Imported 1 point"));
}

TEST_F(Usage, AScriptNamesItsFirstFailingLine) {
    folder.write("job.txt", "# a comment\r\n\r\n'no such' command # another\r\nworse\r\n");
    EXPECT_THAT(fails("run job.txt", 2), HasSubstr("job.txt, line 3: there is no command \"no such\""));
    EXPECT_THAT(velmora("run -", "point add \"open").err, HasSubstr("line 1: the closing \" is missing"));
    EXPECT_THAT(fails("run missing.txt"), HasSubstr("missing.txt"));
    EXPECT_THAT(velmora("run -", "velmora point list\n").err, HasSubstr("a line of a script leaves out 'velmora'"));
}

TEST_F(Usage, AScriptLineThatHoldsANulIsRefusedByLineAndColumn) {
    ok("project create site");
    using namespace std::string_literals;
    const struct {
        std::string line;
        std::string told;
    } cases[] = {
        {"point add 801 1 1 1 --description a\0b"s, "line 2: it holds a NUL byte at column 36"},
        {"point add 802 1 1 1 --description \"\u00e9t\u00e9 \0\""s, "line 2: it holds a NUL byte at column 40"},
        {"# \0"s, "line 2: it holds a NUL byte at column 3"},
    };
    int kept = 0;
    for (const auto& [line, told] : cases) {
        const std::string script = fmt::format("point add {} 1 1\n{}\n", ++kept, line);
        EXPECT_THAT(velmora("-C site run -", script).err, HasSubstr("standard input, " + told)) << told;
        folder.write("job.txt", fmt::format("point add {} 1 1\n{}\n", ++kept, line));
        const test::ProgramResult run = velmora("-C site run job.txt");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr("job.txt, " + told)) << told;
    }
    // The lines before it are kept, and nothing of the line itself.
    const std::string points = ok("-C site point list --csv");
    EXPECT_EQ(splitLines(points).size(), 1u + kept) << points;
    // The refused points are 801 and 802, and no kept number or coordinate contains `80`, so its
    // absence shows that neither was stored.
    EXPECT_THAT(points, Not(HasSubstr("80")));
}

// The make commands of the set-up run a job on every core unless `JOBS` says how many; the set-up says so.
TEST(Readme, TheSetUpNamesTheNumberOfJobsOfItsMakeCommands) {
    const std::string readme = readFile(test::sourcePath("README.md")).value();
    // The set-up is the text before the first second-level heading. Deeper headings do not end it,
    // since the pattern needs a blank after two signs.
    const std::string setUp = readme.substr(0, readme.find("\n## "));
    EXPECT_THAT(setUp, HasSubstr("make test"));
    EXPECT_THAT(setUp, HasSubstr("`JOBS`"));
    // The line break ties the match to the start of a line, and `?=` assigns only when `JOBS` is
    // not already set, so a value from the environment wins.
    EXPECT_THAT(readFile(test::sourcePath("Makefile")).value(), HasSubstr("\nJOBS ?= "));
}

}  // namespace
}  // namespace qorv
