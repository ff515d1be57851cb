#include "base/profile.h"

#include <gmock/gmock.h>

#include "base/files.h"

namespace qorv {
namespace {

template <class T>
T reread(std::string_view key, T fallback) {
    Profile::load()->read("A\\B", key, fallback);
    return fallback;
}

TEST(Profile, KeepsEveryKindOfValueExactly) {
    const std::string awkward = " C:\\new = \"ø\"\n[x] ";
    Profile profile = Profile::load().value();
    profile.write("A\\B", "Text", awkward);
    profile.write("A\\B", "Flag", true);
    profile.write("A\\B", "Signed", -7);
    profile.write("A\\B", "Unsigned", 0xFFFFFFFFu);
    profile.write("A\\B", "Real", 0.1 + 0.2);
    ASSERT_TRUE(profile.save());

    EXPECT_EQ(reread<std::string>("Text", ""), awkward);
    EXPECT_TRUE(reread("Flag", false));
    EXPECT_EQ(reread("Signed", 0), -7);
    EXPECT_EQ(reread("Unsigned", 0u), 0xFFFFFFFFu);
    EXPECT_EQ(reread("Real", 0.0), 0.1 + 0.2);
    EXPECT_EQ(reread("Missing", 5), 5);
    EXPECT_EQ(reread("Unsigned", 5), 5) << "too large for a signed value";
}

}  // namespace
}  // namespace qorv
