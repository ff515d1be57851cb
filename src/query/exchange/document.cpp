/*
 * Wraps an XML document and its elements for the exchange code. The document creates or loads the
 * tree and hands out its root as a context; child contexts carry the same handler onward. XML
 * calls that may fail go through `translated`, so callers deal with `DxException` instead of
 * `XmlError`. A context must not be used once its document is closed, loaded again or created
 * anew.
 */
#include "query/exchange/document.h"

#include <fmt/format.h>

#include "base/text.h"

namespace qorv {
namespace {

using SvDx::DxContext;
using SvDx::DxError;

/// Runs `operation`, turning an `XmlError` into a `DxException` about `name`, or about `file` when that is at fault.
auto translated(std::string_view name, const Path& file, const auto& operation) {
    // Only `XmlError` is translated; other exceptions pass through unchanged.
    try {
        return operation();
    } catch (const XmlError& error) {
        const auto raise = [&](std::string_view subject, DxError code) {
            return SvDx::DxException{std::string(subject), code, error.detail(), error.what()};
        };
        switch (error.kind()) {
        case XmlError::Kind::Dom: throw raise(name, DxError::Dom);
        case XmlError::Kind::Parse: throw raise(name, DxError::Parse);
        case XmlError::Kind::File: throw raise(file.string(), DxError::File);
        default: throw raise(name, DxError::Library);
        }
    }
}

}  // namespace

std::string DxContext::describe() const {
    std::vector<std::string> attributes;
    // An element `Choice` with `Text` "North" gives: Choice {[Text='North']}. Without attributes
    // only the name is given.
    for (const auto& [attribute, value] : element_.attributes())
        attributes.push_back(fmt::format("[{}='{}']", attribute, value));
    return attributes.empty() ? name() : fmt::format("{} {{{}}}", name(), fmt::join(attributes, ", "));
}

void DxContext::expectName(std::string_view expected) const {
    if (!equalsNoCase(name(), expected)) raiseError(name(), DxError::WrongElement, 0, expected);
}

void DxContext::raiseError(std::string_view name, DxError code, std::uint32_t detail, std::string_view message) {
    throw DxException{std::string(name), code, detail, std::string(message)};
}

DxContext DxContext::createChild(std::string_view name) const {
    // The copy is a handle to the same element, needed because this method is const while
    // appending is not.
    return {getEventHandler(), translated(name, {}, [&] { return XmlElement(element_).appendChild(name); })};
}

std::optional<DxContext> DxContext::child(std::string_view name) const {
    const std::vector<DxContext> found = children(name);
    // Matches at any depth count, so a second one nested deeper also makes the result empty.
    return found.size() == 1 ? std::optional(found.front()) : std::nullopt;
}

std::vector<DxContext> DxContext::children(std::string_view name) const {
    std::vector<DxContext> found;
    for (const XmlElement element : element_.descendants(name)) found.emplace_back(getEventHandler(), element);
    return found;
}

std::optional<std::string> DxContext::attributeText(std::string_view name, Presence presence) const {
    // Required asks for presence, not content: an attribute that is there but empty is returned as
    // an empty string.
    if (element_.hasAttribute(name)) return element_.attribute(name);
    if (presence == Presence::Required) raiseError(name, DxError::ValueMissing);
    return std::nullopt;
}

void DxContext::setAttributeText(std::string_view name, std::string_view text, Presence presence) const {
    // Checked before anything is changed. With a text of blanks, a required attribute throws and
    // an optional one is removed.
    if (presence == Presence::Required && trim(text).empty()) raiseError(name, DxError::ValueMissing);
    setAttributeVerbatim(name, trim(text));
}

void DxContext::setAttributeVerbatim(std::string_view name, std::string_view text) const {
    XmlElement element = element_;
    // Removing the attribute makes an empty text read back as absent.
    translated(name, {}, [&] { text.empty() ? element.removeAttribute(name) : element.setAttribute(name, text); });
}

QorvSvXercesDomDxDocument::QorvSvXercesDomDxDocument(SvDx::DxEventHandler* handler, std::string_view rootName)
    : DxEventSource(handler), rootName_(trim(rootName)) {}

DxContext QorvSvXercesDomDxDocument::create() {
    // Replaces any earlier document. If this throws, there is no document at all, so `root` has a
    // value on the next line.
    translated(rootName_, {}, [&] { document_.emplace(rootName_); });
    return *root();
}

std::optional<DxContext> QorvSvXercesDomDxDocument::root() const {
    if (!document_) return std::nullopt;
    return DxContext(getEventHandler(), document_->root());
}

Path QorvSvXercesDomDxDocument::fileOf(Path path) {
    // Appends and does not replace: "survey" becomes "survey.xml", while "survey.dat" stays.
    return path.empty() || path.has_extension() ? path : path += ".xml";
}

bool QorvSvXercesDomDxDocument::load(const Path& path) {
    // The old document goes first, so none is left after a false result or an exception.
    close();
    const Path file = findIgnoringCase(fileOf(path));
    // An absent file is an answer, false, whereas one that exists but cannot be loaded throws.
    if (path.empty() || !fileExists(file)) return false;
    document_ = translated(rootName_, file, [&] { return XmlDocument::load(file); });
    return true;
}

bool QorvSvXercesDomDxDocument::save(const Path& path) const {
    return !path.empty() && save(FileTarget::find(fileOf(path)));
}

bool QorvSvXercesDomDxDocument::save(const FileTarget& file) const {
    if (file.named().empty() || !document_) return false;
    // A failed save throws, so reaching the next line means the file was written. Problems carry
    // the name as the caller gave it.
    translated(rootName_, file.named(), [&] { document_->save(file, XmlLayout::Indented); });
    return true;
}

}  // namespace qorv
