#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/flags.h"
#include "base/numbers.h"
#include "base/scope.h"
#include "base/xml.h"
#include "query/query_status.h"

namespace qorv {

class QorvQssHighLevelQuery;
class QorvSvProject;

/// A part of a stored query whose code or kind this program does not know, such as a comparator of another version.
/// The counts start at 1, and 0 stands for the enclosing part itself.
struct UnknownQueryPart {
    std::string featureQuery;  ///< Its display name.
    std::size_t subQuery = 0;
    std::size_t condition = 0;
    std::string attribute;  ///< As the document names it, such as "comparator".
    std::string text;       ///< As stored.
    /// Why it is not read, for a value of the wrong kind: "which is no number". Empty for a code that this program
    /// does not know.
    std::string_view why;
};

/// Base of the parts of a query. Each is a view of one element of the query's document and keeps no value of its own:
/// a getter reads an attribute, and a setter writes it and marks the document dirty when the value changes.
///
/// Without an element getters give their defaults and setters `Unbound`. A text that XML cannot hold gives `Failed`.
class QueryElement : Pinned {
public:
    QorvQssHighLevelQuery* getQuery() const { return query_; }
    XmlElement getElement() const { return element_; }

protected:
    QueryElement(QorvQssHighLevelQuery* query, XmlElement element) : query_(query), element_(element) {}

    void bind(XmlElement element) { element_ = element; }
    QorvSvProject* project() const;
    void markDirty() const;
    /// Null without an element.
    XmlElement appendElement(std::string_view name);

    /// `fallback` when the attribute is missing or its number is not between 0 and `last`.
    template <class Enum>
    Enum readCode(std::string_view name, Enum last, Enum fallback) const {
        const Enum code{leadingInteger(element_.attribute(name))};
        return element_.hasAttribute(name) && code >= Enum{0} && code <= last ? code : fallback;
    }

    /// The stored text of a code that `readCode` does not take: it is there, and is no number from 0 to `last`.
    template <class Enum>
    std::optional<std::string> unknownCode(std::string_view name, Enum last) const {
        if (!element_.hasAttribute(name)) return std::nullopt;
        std::string text = element_.attribute(name);
        const auto code = leadingNumber<std::int32_t>(text);
        if (code && *code >= 0 && *code <= toUnderlying(last)) return std::nullopt;
        return text;
    }

    template <class Enum>
    QueryStatus writeCode(std::string_view name, Enum code, Enum current) {
        return write(name, std::to_string(toUnderlying(code)), code != current);
    }

    QueryStatus write(std::string_view name, std::string_view text, bool isChange);

private:
    QorvQssHighLevelQuery* query_;
    XmlElement element_;
};

}  // namespace qorv
