/*
 * Runs the built program for tests, either by replacing a forked process, through a terminal
 * helper or through the shell. The shell runs meet in one private method, which feeds the input
 * from a file, captures both output streams and checks for sanitizer reports. The helpers for
 * expected success and failure add an exit code check on top.
 */
#include "support/program.h"

#include <cstdlib>

#include <fmt/core.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/text.h"
#include "support/paths.h"
#include "support/terminal.h"

namespace qorv::test {

void becomeProgram(const TempFolder& folder, const std::vector<std::string>& arguments) {
    const std::string program = programPath().string();
    if (::chdir(folder.path().c_str()) == 0) {
        // These pointers borrow from `program` and `arguments`, which must stay unchanged until
        // `execv`; the list must end in null. Code 127 is reached only if `chdir` or `execv`
        // fails.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
    }
    ::_exit(127);
}

ProgramResult ProgramTest::velmora(const std::string& arguments, std::string_view input) const {
    return run(arguments, input, {});
}

ProgramResult ProgramTest::velmoraOnTerminal(const std::string& arguments) const {
    std::vector<std::string> words;
    for (const std::string_view word : splitWords(arguments)) words.emplace_back(word);
    return runOnTerminal(folder, words, {}, OnTerminal::OutputOnly);
}

ProgramResult ProgramTest::run(const std::string& arguments, std::string_view input, const Path& output) const {
    // Apart from the test's own folder, so the stream files don't appear among those the program
    // works on.
    const TempFolder streams;
    streams.write("in", input);
    // The redirections follow `cd`, so a relative `output` lands in the test's folder. With
    // `output` given, `result.out` stays empty.
    const std::string command = fmt::format(
        "cd '{0}' && '{1}' {2} <'{3}/in' >'{4}' 2>'{3}/err'", folder.path().string(), programPath().string(), arguments,
        streams.path().string(), (output.empty() ? streams / "out" : output).string());
    const int status = std::system(command.c_str());
    // An exit with code 3 gives 3; a status that is no normal exit gives -1.
    ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(streams / "out").value_or(""),
                         readFile(streams / "err").value_or("")};
    // A sanitizer's report ends the program with the same code as an ordinary failure.
    EXPECT_THAT(result.err, testing::Not(testing::HasSubstr("Sanitizer")));
    return result;
}

std::string ProgramTest::ok(const std::string& arguments, std::string_view input) const {
    const ProgramResult result = velmora(arguments, input);
    EXPECT_EQ(result.exitCode, 0) << "velmora " << arguments << '\n' << result.err;
    return result.out;
}

std::string ProgramTest::fails(const std::string& arguments, int exitCode) const {
    const ProgramResult result = velmora(arguments);
    EXPECT_EQ(result.exitCode, exitCode) << "velmora " << arguments << '\n' << result.out << result.err;
    return result.err;
}

// Existing sanitizer options are kept: `a=1` becomes `a=1:detect_leaks=0`. `exec` puts strace in
// the shell's own process.
std::string ProgramTest::underStrace(std::string_view options, std::string_view arguments) const {
    // The leak checker of a sanitized build cannot work under strace, and would fail every run.
    return fmt::format(
        "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -f {} '{}' {} >/dev/null "
        "2>error",
        folder.path().string(), options, programPath().string(), arguments);
}

}  // namespace qorv::test
