/*
 * Feeds the stored inputs of each fuzz target to that target as an ordinary test, which fails if
 * an exception escapes.
 */
#include "fuzz/targets.h"
#include "support/paths.h"
#include "support/project_fixture.h"

namespace qorv::fuzz {

// The test names are made from this output, so a target's name must be valid in a test name.
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

namespace {

class KeptInputs : public test::ModuleTest, public testing::WithParamInterface<Target> {};

TEST_P(KeptInputs, AreReadOrRefusedWithoutAFault) {
    const std::vector<Path> inputs = listFolder(test::sourcePath("fuzz/inputs") / GetParam().name);
    // Without this a target with no stored inputs would pass untested.
    ASSERT_FALSE(inputs.empty());
    for (const Path& input : inputs) {
        const test::TempFolder scratch;
        EXPECT_NO_THROW(GetParam().feed(readFile(input).value(), scratch.path(), folder.path())) << input;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, KeptInputs, testing::ValuesIn(targets().begin(), targets().end()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace qorv::fuzz
