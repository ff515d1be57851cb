/*
 * Scans the resource text headers for definitions and fails when an id or a name occurs twice, in
 * one file or across several.
 */
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "support/paths.h"

namespace qorv {
namespace {

TEST(ResourceTexts, NoIdOrNameIsDefinedTwice) {
    const std::regex definition(R"(ResourceText (\w+)\{\s*(\d+),)");
    std::map<std::string, Path> definedIn;
    for (const Path& file : listFiles(test::sourcePath("resources/texts"), ".h")) {
        const std::string source = readFile(file).value();
        for (std::sregex_iterator match(source.begin(), source.end(), definition), end; match != end; ++match) {
            // Both share one map without clashing, as a C++ name cannot start with a digit.
            for (const std::string& key : {match->str(1), match->str(2)}) {
                EXPECT_TRUE(definedIn.emplace(key, file).second)
                    << key << " is in " << file << " and " << definedIn[key];
            }
        }
    }
    // Without this, a pattern that matched nothing would pass.
    EXPECT_TRUE(definedIn.contains("1455"));
}

}  // namespace
}  // namespace qorv
