/*
 * Carries changes to the parts of a query into its XML document and marks the query dirty.
 */
#include "query/query_element.h"

#include "query/high_level_query.h"

namespace qorv {

QorvSvProject* QueryElement::project() const {
    return query_ ? query_->getProject() : nullptr;
}

void QueryElement::markDirty() const {
    if (query_) query_->setDirty(true);
}

XmlElement QueryElement::appendElement(std::string_view name) {
    return element_ ? element_.appendChild(name) : XmlElement();
}

QueryStatus QueryElement::write(std::string_view name, std::string_view text, bool isChange) {
    if (!query_ || !element_) return QueryStatus::Unbound;
    try {
        element_.setAttribute(name, text);
    } catch (const XmlError&) {
        return QueryStatus::Failed;
    }
    // The attribute is stored even when its value is the same; only a change marks the query
    // dirty, and a failed write never gets here.
    if (isChange) markDirty();
    return QueryStatus::Ok;
}

}  // namespace qorv
