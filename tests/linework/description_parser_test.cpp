/*
 * Turns a shot description into pairs of a figure name and a command, and compares them as text.
 * Each parse starts a new run with the fixture's code set and its list of open figures, so a test
 * changes either of them first and then parses. The text shows how codes find their names, how far
 * a list of distances reaches and what counts as a comment.
 */
#include "linework/description_parser.h"

#include <map>

#include <gtest/gtest.h>

#include "linework/code_definition.h"
#include "linework/feature_buffer.h"

namespace qorv::test {
namespace {

class DescriptionParser : public ::testing::Test {
protected:
    /// The pairs as "name:command=value", with a text value in quotes.
    std::string parse(std::string_view description) {
        using enum LwCommandType;
        // A command type without an entry makes at() throw, so a type used by a new case needs a
        // name here.
        static const std::map<LwCommandType, std::string> kNames{
            {Begin, "begin"},        {ImplicitContinue, "on"}, {End, "end"},       {Close, "close"},
            {HOffset, "offset"},     {RightTurn, "turn"},      {Extend, "extend"}, {Rectangle, "rectangle"},
            {RecallPoint, "recall"}, {ConnectPoint, "connect"}};
        EXPECT_EQ(parser.beginRun(openFeatures, codes), LwStatus::Ok);
        QorvSvLwNameCommandList list;
        parser.parse(description, list);
        std::string text;
        for (const auto& [name, command] : list) {
            text += fmt::format("{}{}:{}", text.empty() ? "" : " ", name, kNames.at(command.commandType));
            for (const auto& param : command.params) {
                // Quotes set text apart from numbers: RPx7 gives 'x7', while HO2.5 gives 2.5.
                text += param.asText() ? fmt::format("='{}'", param.toText()) : fmt::format("={}", param.doubleValue());
            }
        }
        return text;
    }

    QorvSvLwCodeDefinition codes;
    QorvSvLwFeatureBuffer openFeatures;
    QorvSvLwDescriptionParser parser;
};

TEST_F(DescriptionParser, PairsCommandsWithNames) {
    // A code after a name belongs to that name, but in B CL1 E CL2 C the codes lead: B goes to
    // CL1, E to CL2, and the last C, with no name after it, to CL2 too. RT takes plain numbers
    // until a word that is none; EXT1 does not stop it, so the 2 after it is still a turn, but C
    // does, so 3 is a name.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"CL1", "CL1:on"},
        {"  Cl1   b ", "Cl1:begin"},
        {"CL1 CL2", "CL1:on CL2:on"},
        {"CL1 B CL2 E", "CL1:begin CL2:end"},
        {"B CL1 CL2", "CL1:begin CL2:on"},
        {"B CL1 E CL2 C", "CL1:begin CL2:end CL2:close"},
        {"B E", ""},
        {"CL1 \t B", "CL1:begin"},
        {"CP12", ":connect=12"},
        {"CL1 HO2.5", "CL1:offset=2.5"},
        {"CL1 HO 2.5", "CL1:offset 2.5:on"},
        {"HOX ho-1e3", "HOX:offset=-1000"},
        {"CL1 RPx7", "CL1:recall='x7'"},
        {"CL1 RP99999999999999999999", "CL1:recall=2147483647"},
        {"CL1 RT", "CL1:on"},
        {"CL1 RT 5 -7 EXT1 2 C 3", "CL1:turn=5 CL1:turn=-7 CL1:extend=1 CL1:turn=2 CL1:close 3:on"},
        {"CL1 RT nan inf 1e999 HOnan", "CL1:on nan:on inf:on 1e999:on HOnan:on"},
        {"CL1/edge of pavement/B", "CL1:begin"},
        {"/a/CL1/unfinished B", "CL1:on"},
        {"/only a comment/", ""},
    };
    for (const auto& [description, pairs] : cases) EXPECT_EQ(parse(description), pairs) << description;
}

TEST_F(DescriptionParser, TakesTheNameOfAnOpenFigureBeforeADistance) {
    // A figure called 7 is open, so the 7 is read as its name; otherwise it would be a second
    // turn.
    openFeatures.add(std::make_unique<QorvSvLwFeature>("7", 0));
    EXPECT_EQ(parse("CL1 RT 5 7"), "CL1:turn=5 7:on");
}

TEST_F(DescriptionParser, FollowsTheCodeSet) {
    codes.setRecallPointKeyword("r");
    // The spaces around the word are ignored, and so is case, accents included. The end keyword is
    // then the same word, and begin wins.
    codes.setBeginKeyword(" début ");
    codes.setEndKeyword("DÉBUT");
    // An empty keyword switches the code off, so the C in the description becomes a name.
    codes.setCloseKeyword("");
    codes.setDelimiter("·x");
    codes.setFieldCodeEscape("§");
    codes.setStartInCommentMode(true);
    // Text before the first escape is a comment. RE5 is a rectangle although the keyword r would
    // also fit it: the longer keyword wins. With the space no longer a delimiter, F 1 is a single
    // name.
    EXPECT_EQ(parse("old fence §F 1·Début·RE5·R5·C§ rotten"), "F 1:begin F 1:rectangle=5 F 1:recall=5 C:on");

    // Without a delimiter no description could be split, so the run is refused before it starts.
    codes.setDelimiter("");
    EXPECT_EQ(parser.beginRun(openFeatures, codes), LwStatus::InvalidInput);
}

}  // namespace
}  // namespace qorv::test
