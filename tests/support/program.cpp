#include "support/program.h"

#include <cstdlib>

#include <fmt/core.h>
#include <sys/wait.h>

#include "support/paths.h"

namespace qorv::test {

ProgramResult ProgramTest::velmora(const std::string& arguments, std::string_view input) const {
    const TempFolder streams;
    streams.write("in", input);
    const std::string command =
        fmt::format("cd '{0}' && '{1}' {2} <'{3}/in' >'{3}/out' 2>'{3}/err'", folder.path().string(),
                    programPath().string(), arguments, streams.path().string());
    const int status = std::system(command.c_str());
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

}  // namespace qorv::test
