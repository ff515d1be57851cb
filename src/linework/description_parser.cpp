/*
 * Cuts a point description into words and pairs each command with a figure name. beginRun builds
 * the keyword table, longest word first, and lookupKeyword relies on that order. parse first
 * copies the text outside comments into a shared buffer, then parseTokens classifies word after
 * word and feeds a Pairing, which holds back commands or names until it knows what belongs
 * together. Only a number after certain keywords depends on earlier words and on the figures now
 * open.
 */
#include "linework/description_parser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/numbers.h"
#include "base/text.h"
#include "linework/code_definition.h"
#include "linework/feature_buffer.h"

namespace qorv {
namespace {

constexpr Flags<LwCommandParamType> kLength{LwCommandParamType::Short, LwCommandParamType::Integer,
                                            LwCommandParamType::Double};
// With Text in the mask, any ending is a value: if the keyword is RP, the word RPole is RP with
// the text ole, not a figure name.
constexpr Flags<LwCommandParamType> kPointReference = kLength | LwCommandParamType::Text;
constexpr std::int32_t kVaries = -1;

/// When a code set gives two commands the same word, the earlier row has it.
constexpr std::array<std::pair<LwKeyword, LwKeywordInfo>, kLwKeywordCount> kKeywordRules{{
    {LwKeyword::Begin, {LwCommandType::Begin}},
    {LwKeyword::Continue, {LwCommandType::Continue}},
    {LwKeyword::End, {LwCommandType::End}},
    {LwKeyword::Close, {LwCommandType::Close}},
    {LwKeyword::HOffset, {LwCommandType::HOffset, kLength, 1}},
    {LwKeyword::VOffset, {LwCommandType::VOffset, kLength, 1}},
    {LwKeyword::StopOffset, {LwCommandType::StopOffset}},
    {LwKeyword::RecallPoint, {LwCommandType::RecallPoint, kPointReference, kVaries}},
    {LwKeyword::ConnectPoint, {LwCommandType::ConnectPoint, kPointReference, kVaries}},
    {LwKeyword::Rectangle, {LwCommandType::Rectangle, kLength, kVaries}},
    {LwKeyword::RightTurn, {LwCommandType::RightTurn, {}, kVaries, LwFollowRule::TakesNumbers}},
    {LwKeyword::Extend, {LwCommandType::Extend, kLength, 1, LwFollowRule::Keeps}},
    {LwKeyword::BeginCurve, {LwCommandType::BeginCurve}},
    {LwKeyword::EndCurve, {LwCommandType::EndCurve}},
    {LwKeyword::Circle, {LwCommandType::Circle, kLength, kVaries}},
    {LwKeyword::PointOnCurve, {LwCommandType::PointOnCurve}},
}};

/// Cuts the piece before the first `separator`, and the separator, off `text`.
std::string_view takePiece(std::string_view& text, std::string_view separator) {
    const std::string_view piece = text.substr(0, text.find(separator));
    // The last piece has no separator after it, so the cut is held to what is left. An empty
    // separator would cut nothing and the callers' loops would not end, which is why beginRun
    // refuses one.
    text.remove_prefix(std::min(text.size(), piece.size() + separator.size()));
    return piece;
}

bool isInteger(std::string_view text) {
    text = trimLeft(text);
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && std::ranges::all_of(text, isDigit);
}

/// For a text that `isInteger` accepts: whether its number lies beyond the range of `std::int32_t`.
bool isBeyondInteger(std::string_view text) {
    text = trimLeft(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    // Leading zeros would spoil the comparison by length. A text of zeros alone becomes empty here
    // and so counts as within the range.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    // Digit strings of equal length compare like their numbers: 2147483648 is beyond the range,
    // -2147483648 is not.
    return text.size() > limit.size() || (text.size() == limit.size() && text > limit);
}

/// Pairs the names and commands of one description as they are read.
class Pairing {
public:
    explicit Pairing(QorvSvLwNameCommandList& list) : list_(list) {}

    // The first keyword or name settles the order for the whole description; later calls change
    // nothing.
    void seeKeyword() {
        if (order_ == Order::Undecided) order_ = Order::CommandsFirst;
    }

    void addCommand(LwCommandType type, QorvSvLwCommandParam value) {
        QorvSvLwCommand command{type};
        if (!value.isEmpty()) command.params.push_back(std::move(value));
        // After a name the command can be filed at once; otherwise it waits in pending_ for the
        // next name.
        if (order_ == Order::NameFirst) {
            list_.add(lastName_, std::move(command));
            nameIsBare_ = false;
        } else {
            pending_.push_back(std::move(command));
        }
    }

    // In "CL1 CL2 B", with B as a keyword, CL1 gets its ImplicitContinue when CL2 arrives, and CL2
    // stays bare until B is filed under it. In "B CL1 CL2" the name CL1 takes the waiting B, and
    // CL2, with nothing waiting, is filed as bare at once.
    void addName(std::string_view name) {
        if (order_ == Order::Undecided) order_ = Order::NameFirst;
        addBareName();
        lastName_ = name;
        nameIsBare_ = pending_.empty();
        list_.addAll(name, pending_);
        if (order_ == Order::CommandsFirst) addBareName();
    }

    void finish() {
        addBareName();
        // Commands after the last name fall to that name: in "B CL1 E" the E goes to CL1. If there
        // was no name at all, add keeps only the connections.
        list_.addAll(lastName_, pending_);
    }

private:
    enum class Order { Undecided, CommandsFirst, NameFirst };

    void addBareName() {
        // The exchange clears the mark, so a name is filed as bare at most once.
        if (std::exchange(nameIsBare_, false)) list_.add(lastName_, {LwCommandType::ImplicitContinue});
    }

    QorvSvLwNameCommandList& list_;
    Order order_ = Order::Undecided;
    // A view into the text being parsed, which must outlive this object.
    std::string_view lastName_;
    /// The last name has no pair yet.
    bool nameIsBare_ = false;
    /// Commands that wait for the name after them.
    QorvSvLwCommandVector pending_;
};

}  // namespace

std::optional<LwKeyword> keywordOf(LwCommandType type) {
    for (const auto& [keyword, info] : kKeywordRules) {
        if (info.commandType == type) return keyword;
    }
    return std::nullopt;
}

LwStatus QorvSvLwDescriptionParser::beginRun(const QorvSvLwFeatureBuffer& openFeatures,
                                             const QorvSvLwCodeDefinition& codes) {
    // Checked before any member changes, so a refused call leaves the earlier setup as it was.
    if (codes.useLwDesignator() || codes.delimiter().empty() || codes.fieldCodeEscape().empty()) {
        return LwStatus::InvalidInput;
    }
    openFeatures_ = &openFeatures;
    fieldCodeEscape_ = characters(codes.fieldCodeEscape(), 0, 1);
    delimiter_ = characters(codes.delimiter(), 0, 1);
    startInCommentMode_ = codes.startInCommentMode();

    keywordTable_.clear();
    for (const auto& [which, info] : kKeywordRules) {
        std::string text = toUpper(trim(codes.keyword(which)));
        // An empty keyword must stay out, since every word starts with it.
        if (!text.empty() && std::ranges::find(keywordTable_, text, &Keyword::upperCase) == keywordTable_.end()) {
            keywordTable_.push_back({std::move(text), info});
        }
    }
    std::ranges::stable_sort(keywordTable_, std::greater(), [](const Keyword& k) { return k.upperCase.size(); });
    return LwStatus::Ok;
}

void QorvSvLwDescriptionParser::endRun() {
    openFeatures_ = nullptr;
    keywordTable_.clear();
}

void QorvSvLwDescriptionParser::parse(std::string_view description, QorvSvLwNameCommandList& list) {
    list.clear();
    parseTokens(withoutComments(description), list);
}

std::string_view QorvSvLwDescriptionParser::withoutComments(std::string_view description) {
    codeText_.clear();
    // Each escape switches between code and comment, and a comment left open runs to the end. With
    // / as the escape and a blank as the delimiter, "CL1/note/B" becomes "CL1 B", or just "note"
    // when the text starts in comment mode.
    for (bool inComment = startInCommentMode_; !description.empty(); inComment = !inComment) {
        const std::string_view piece = takePiece(description, fieldCodeEscape_);
        if (inComment) continue;
        if (!codeText_.empty()) codeText_ += delimiter_;  // a comment parts the words on its two sides
        codeText_ += piece;
    }
    return codeText_;
}

void QorvSvLwDescriptionParser::parseTokens(std::string_view text, QorvSvLwNameCommandList& list) const {
    Pairing pairing(list);
    // The keyword whose numbers may still follow. A figure name does not reset it.
    std::optional<LwCommandType> deferred;

    const auto read = [&](std::string_view word) {
        if (trim(word).empty()) return;  // a stray tab, say: no figure can be saved under such a name
        auto [keyword, value] = lookupKeyword(word);
        if (keyword) {
            // Comes before the deferral below, so that a keyword that files no command yet still
            // settles the order.
            pairing.seeKeyword();
            if (keyword->follow == LwFollowRule::Ends) deferred.reset();
            if (keyword->follow == LwFollowRule::TakesNumbers) {
                deferred = keyword->commandType;
            } else {
                pairing.addCommand(keyword->commandType, std::move(value));
            }
        } else if (deferred && value.hasValue() && !(openFeatures_ && openFeatures_->find(word))) {
            // An open figure of that name has precedence: while a figure 12 is open, the word 12
            // is its name and not a value.
            pairing.addCommand(*deferred, std::move(value));
        } else {
            pairing.addName(word);
        }
    };

    bool hasWords = false;
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view word = takePiece(rest, delimiter_);
        if (word.empty()) continue;
        hasWords = true;
        read(word);
    }
    // A text of delimiters alone is offered as one word: with a comma as delimiter, ",," can be a
    // figure name, while blanks are dropped in read.
    if (!hasWords && !text.empty()) read(text);
    pairing.finish();
}

LwWord QorvSvLwDescriptionParser::lookupKeyword(std::string_view word) const {
    const std::string upperCase = toUpper(word);
    for (const Keyword& keyword : keywordTable_) {
        if (!upperCase.starts_with(keyword.upperCase)) continue;
        // A full match is the longest possible one, so it is met before a shorter keyword could
        // take the word's end as its value.
        if (upperCase.size() == keyword.upperCase.size()) return {keyword.info, {}};
        if (keyword.info.valueMask.empty()) continue;
        // Cut from the word as written, not from the upper-case copy, so that a point name keeps
        // its case.
        QorvSvLwCommandParam value = parseValue(characters(word, characterCount(keyword.upperCase)));
        // A value of the wrong type lets the search go on: with HO for an offset, HOUSE leaves the
        // text USE, which is no length, and the word can end as a figure name.
        if (keyword.info.valueMask.has(value.type())) return {keyword.info, std::move(value)};
    }
    return {std::nullopt, parseValue(word)};
}

QorvSvLwCommandParam QorvSvLwDescriptionParser::parseValue(std::string_view text) {
    if (text.empty()) return {};
    // Tried before the double, so that a whole number stays an integer even when it has to be
    // capped.
    if (isInteger(text)) {
        QorvSvLwCommandParam value(leadingInteger(text));
        if (isBeyondInteger(text)) value.markCapped();
        return value;
    }
    if (const auto number = parseDouble(text)) return QorvSvLwCommandParam(*number);
    return QorvSvLwCommandParam(std::string(text));
}

}  // namespace qorv
