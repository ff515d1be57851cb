#pragma once

#include <string_view>

#include "base/flags.h"
#include "base/numbers.h"
#include "base/scope.h"
#include "base/xml.h"
#include "query/query_status.h"

namespace qorv {

class QorvQssHighLevelQuery;
class QorvSvProject;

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
