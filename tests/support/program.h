#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "support/temp_folder.h"

namespace qorv::test {

struct ProgramResult {
    int exitCode = 0;
    std::string out;
    std::string err;
};

/// In a process forked for it: becomes `velmora` with `arguments`, run in `folder`. Never returns.
[[noreturn]] void becomeProgram(const TempFolder& folder, const std::vector<std::string>& arguments);

/// A test that runs `velmora` in a folder of its own.
class ProgramTest : public testing::Test {
protected:
    /// `arguments` are split by the shell; `input` is the standard input.
    ProgramResult velmora(const std::string& arguments, std::string_view input = {}) const;
    /// The same with a terminal for standard output, as `runOnTerminal` gives it, and empty standard input; `arguments`
    /// are split at white space.
    ProgramResult velmoraOnTerminal(const std::string& arguments) const;

    /// The standard output of a run that must succeed.
    std::string ok(const std::string& arguments, std::string_view input = {}) const;
    /// The standard error of a run that must end with `exitCode`.
    std::string fails(const std::string& arguments, int exitCode = 1) const;

    /// A shell command that runs `velmora` with `arguments` in the test's folder under `strace` with `options`, its
    /// output thrown away and its standard error in the file "error" there.
    std::string underStrace(std::string_view options, std::string_view arguments) const;

    TempFolder folder;

private:
    ProgramResult run(const std::string& arguments, std::string_view input, const Path& output) const;
};

}  // namespace qorv::test
