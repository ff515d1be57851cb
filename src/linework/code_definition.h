#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace qorv {

/// The linework commands that a code set gives a keyword, in the column order of a code-set file.
enum class LwKeyword {
    Begin,
    Continue,
    End,
    Close,
    HOffset,
    VOffset,
    StopOffset,
    RecallPoint,
    ConnectPoint,
    Rectangle,
    RightTurn,
    Extend,
    BeginCurve,
    EndCurve,
    Circle,
    PointOnCurve,
};

inline constexpr std::size_t kLwKeywordCount = static_cast<std::size_t>(LwKeyword::PointOnCurve) + 1;

/// A linework code set: the vocabulary that turns point descriptions into figures.
///
/// A plain value that checks nothing. Keywords may be empty, repeated or several words long, and the description
/// parser decides what to make of them; it uses only the first character of the delimiter and of the escape.
class QorvSvLwCodeDefinition {
public:
    /// The default keywords and escape, a blank as delimiter, and auto-begin on.
    QorvSvLwCodeDefinition();
    QorvSvLwCodeDefinition(const QorvSvLwCodeDefinition&) = default;
    QorvSvLwCodeDefinition& operator=(const QorvSvLwCodeDefinition&) = default;
    virtual ~QorvSvLwCodeDefinition() = default;

    bool operator==(const QorvSvLwCodeDefinition&) const = default;

    const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }

    const std::string& description() const { return description_; }
    void setDescription(std::string text) { description_ = std::move(text); }

    /// The designator is only stored: the parser refuses to run while it is switched on.
    bool useLwDesignator() const { return useLwDesignator_; }
    void setUseLwDesignator(bool use) { useLwDesignator_ = use; }
    const std::string& lwDesignator() const { return lwDesignator_; }
    void setLwDesignator(std::string text) { lwDesignator_ = std::move(text); }

    /// Separates the words of a description.
    const std::string& delimiter() const { return delimiter_; }
    /// Whether a code set may be given `text` as its delimiter: one character.
    static bool isDelimiter(std::string_view text);
    void setDelimiter(std::string text) { delimiter_ = std::move(text); }

    /// Switches between codes and comment within a description.
    const std::string& fieldCodeEscape() const { return fieldCodeEscape_; }
    void setFieldCodeEscape(std::string text) { fieldCodeEscape_ = std::move(text); }

    /// Whether a description is comment up to its first escape.
    bool startInCommentMode() const { return startInCommentMode_; }
    void setStartInCommentMode(bool comment) { startInCommentMode_ = comment; }

    /// Whether a name that matches a figure prefix starts a figure without the Begin keyword.
    bool allowAutoBegin() const { return allowAutoBegin_; }
    void setAllowAutoBegin(bool allow) { allowAutoBegin_ = allow; }

    const std::string& keyword(LwKeyword which) const { return keywords_[static_cast<std::size_t>(which)]; }
    void setKeyword(LwKeyword which, std::string text) { keywords_[static_cast<std::size_t>(which)] = std::move(text); }

    const std::string& beginKeyword() const { return keyword(LwKeyword::Begin); }
    const std::string& continueKeyword() const { return keyword(LwKeyword::Continue); }
    const std::string& endKeyword() const { return keyword(LwKeyword::End); }
    const std::string& closeKeyword() const { return keyword(LwKeyword::Close); }
    const std::string& hOffsetKeyword() const { return keyword(LwKeyword::HOffset); }
    const std::string& vOffsetKeyword() const { return keyword(LwKeyword::VOffset); }
    const std::string& stopOffsetKeyword() const { return keyword(LwKeyword::StopOffset); }
    const std::string& recallPointKeyword() const { return keyword(LwKeyword::RecallPoint); }
    const std::string& connectPointKeyword() const { return keyword(LwKeyword::ConnectPoint); }
    const std::string& rectangleKeyword() const { return keyword(LwKeyword::Rectangle); }
    const std::string& rightTurnKeyword() const { return keyword(LwKeyword::RightTurn); }
    const std::string& extendKeyword() const { return keyword(LwKeyword::Extend); }
    const std::string& beginCurveKeyword() const { return keyword(LwKeyword::BeginCurve); }
    const std::string& endCurveKeyword() const { return keyword(LwKeyword::EndCurve); }
    const std::string& circleKeyword() const { return keyword(LwKeyword::Circle); }
    const std::string& pointOnCurveKeyword() const { return keyword(LwKeyword::PointOnCurve); }

    void setBeginKeyword(std::string text) { setKeyword(LwKeyword::Begin, std::move(text)); }
    void setContinueKeyword(std::string text) { setKeyword(LwKeyword::Continue, std::move(text)); }
    void setEndKeyword(std::string text) { setKeyword(LwKeyword::End, std::move(text)); }
    void setCloseKeyword(std::string text) { setKeyword(LwKeyword::Close, std::move(text)); }
    void setHOffsetKeyword(std::string text) { setKeyword(LwKeyword::HOffset, std::move(text)); }
    void setVOffsetKeyword(std::string text) { setKeyword(LwKeyword::VOffset, std::move(text)); }
    void setStopOffsetKeyword(std::string text) { setKeyword(LwKeyword::StopOffset, std::move(text)); }
    void setRecallPointKeyword(std::string text) { setKeyword(LwKeyword::RecallPoint, std::move(text)); }
    void setConnectPointKeyword(std::string text) { setKeyword(LwKeyword::ConnectPoint, std::move(text)); }
    void setRectangleKeyword(std::string text) { setKeyword(LwKeyword::Rectangle, std::move(text)); }
    void setRightTurnKeyword(std::string text) { setKeyword(LwKeyword::RightTurn, std::move(text)); }
    void setExtendKeyword(std::string text) { setKeyword(LwKeyword::Extend, std::move(text)); }
    void setBeginCurveKeyword(std::string text) { setKeyword(LwKeyword::BeginCurve, std::move(text)); }
    void setEndCurveKeyword(std::string text) { setKeyword(LwKeyword::EndCurve, std::move(text)); }
    void setCircleKeyword(std::string text) { setKeyword(LwKeyword::Circle, std::move(text)); }
    void setPointOnCurveKeyword(std::string text) { setKeyword(LwKeyword::PointOnCurve, std::move(text)); }

private:
    std::string name_;
    std::string description_;
    bool useLwDesignator_ = false;
    std::string lwDesignator_;
    std::string delimiter_ = " ";
    std::string fieldCodeEscape_;
    bool startInCommentMode_ = false;
    bool allowAutoBegin_ = true;
    std::array<std::string, kLwKeywordCount> keywords_;
};

}  // namespace qorv
