#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/flags.h"
#include "linework/command.h"
#include "linework/events.h"
#include "linework/status.h"

namespace qorv {

class QorvSvLwCodeDefinition;
class QorvSvLwFeatureBuffer;
enum class LwKeyword;

/// What a keyword does to the numbers that follow it as words of their own.
enum class LwFollowRule : std::uint16_t {
    /// They are figure names, even after a keyword that takes them.
    Ends = 0,
    /// Each is the value of one more command of this keyword.
    TakesNumbers = 1,
    /// They stay with the keyword before, if that takes them.
    Keeps = 2,
};

/// How a keyword is read.
struct LwKeywordInfo {
    LwCommandType commandType = LwCommandType::None;
    /// The types of value that may be written onto the keyword, as in "HO2.5".
    Flags<LwCommandParamType> valueMask = {};
    /// How many values the command takes; -1 when that varies.
    std::int32_t valueCount = 0;
    LwFollowRule follow = LwFollowRule::Ends;
};

/// The keyword that a command is written with; empty for one that no keyword asks for by itself.
std::optional<LwKeyword> keywordOf(LwCommandType type);

/// One word of a description.
struct LwWord {
    /// Empty when the word is not a keyword.
    std::optional<LwKeywordInfo> keyword;
    /// The value written onto the keyword, if any; for any other word, the word itself.
    QorvSvLwCommandParam value;
};

/// Turns a point description into (figure name, command) pairs.
///
/// The first word decides whether commands belong to the name before them ("CL1 B") or the name after them ("B CL1").
/// No description is an error: an unknown word is a figure name, and a command without a figure is dropped.
class QorvSvLwDescriptionParser : public QorvSvLwEventSource {
public:
    QorvSvLwDescriptionParser() : QorvSvLwEventSource(LwEventSourceKind::DescriptionParser) {}

    /// Takes the vocabulary of `codes`. `openFeatures` must last until `endRun`.
    /// `InvalidInput` when the code set has no delimiter or no escape, or has its designator switched on.
    LwStatus beginRun(const QorvSvLwFeatureBuffer& openFeatures, const QorvSvLwCodeDefinition& codes);
    void endRun();

    /// Replaces the contents of `list`.
    void parse(std::string_view description, QorvSvLwNameCommandList& list);
    /// Appends the pairs of a text that holds no comments.
    void parseTokens(std::string_view text, QorvSvLwNameCommandList& list) const;

    /// Ignores case. A bare keyword wins over one with a value written onto it, and of those the longest wins.
    LwWord lookupKeyword(std::string_view word) const;
    /// An integer (held to 32 bits), else a finite double, else the text. Empty for an empty text.
    static QorvSvLwCommandParam parseValue(std::string_view text);

private:
    struct Keyword {
        std::string upperCase;
        LwKeywordInfo info;
    };

    std::string_view withoutComments(std::string_view description);

    const QorvSvLwFeatureBuffer* openFeatures_ = nullptr;
    std::string fieldCodeEscape_ = "//";
    std::string delimiter_ = " ";
    bool startInCommentMode_ = false;
    /// Longest first.
    std::vector<Keyword> keywordTable_;
    /// Holds the result of `withoutComments`, so that a run does not allocate for every point.
    std::string codeText_;
};

}  // namespace qorv
