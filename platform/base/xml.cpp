/*
 * Reads XML bytes or a file into a Xerces DOM tree, lets callers search and edit its elements, and
 * writes it back as UTF-8. Text crosses between the callers' UTF-8 and the library's UTF-16 in
 * `toXml` and `fromXml`, and `guarded` turns library exceptions into `XmlError` around parsing,
 * editing and writing. A document owns its tree together with a hold on the library, while element
 * handles are bare pointers into that tree and own nothing. Input passes through `SafeParser`,
 * whose callbacks can stop a parse before the tree is handed over.
 */
#include "base/xml.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLChar.hpp>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"

namespace qorv {
namespace {

namespace xc = xercesc;

// The root counts as 1, so an element at depth 256 is read and one at 257 is refused.
// `removeIndentation` calls itself once a level, so this also bounds its stack use on a document
// as parsed.
constexpr int kMaxDepth = 256;
/// Far more names of elements and attributes than any document of the program uses.
constexpr std::size_t kMaxNames = 10'000;
// Must name the encoding that `XmlElement::serialize` sets on its output, as the two are joined
// into one text.
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// DOM objects of Xerces are given back with `release()`, not `delete`.
struct Release {
    void operator()(auto* object) const { object->release(); }
};

template <class T>
using Released = std::unique_ptr<T, Release>;

std::string fromXml(const XMLCh* text) {
    if (!text) return {};
    const std::u16string_view view = text;
    // Units below 0x80 are the same single byte in UTF-8, so plain ASCII is narrowed directly and
    // needs no transcoder.
    if (std::all_of(view.begin(), view.end(), [](char16_t unit) { return unit < 0x80; }))
        return {view.begin(), view.end()};
    const xc::TranscodeToStr utf8(text, "UTF-8");
    return {reinterpret_cast<const char*>(utf8.str()), utf8.length()};
}

/// Runs `operation`, turning what the library throws into an `XmlError`.
auto guarded(auto operation) {
    try {
        return operation();
    } catch (const xc::DOMException& error) {
        throw XmlError(XmlError::Kind::Dom, static_cast<std::uint32_t>(error.code), fromXml(error.getMessage()));
    } catch (const xc::SAXParseException& error) {
        throw XmlError(XmlError::Kind::Parse, static_cast<std::uint32_t>(error.getLineNumber()),
                       fromXml(error.getMessage()));
    } catch (const xc::XMLException& error) {
        throw XmlError(XmlError::Kind::Library, error.getCode(), fromXml(error.getMessage()));
    }
}

/// Refuses what a parser could not read back: control characters, and bytes that are not UTF-8.
std::u16string toXml(std::string_view text) {
    if (!isUtf8(text))
        throw XmlError(XmlError::Kind::Dom, xc::DOMException::INVALID_CHARACTER_ERR, "a text is not UTF-8");
    // Widens byte by byte, which is right for ASCII alone; other text is replaced by the
    // transcoded units below.
    std::u16string units(text.begin(), text.end());
    if (!isAscii(text)) {
        const xc::TranscodeFromStr utf16(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "UTF-8");
        units.assign(utf16.str(), utf16.length());
    }
    // A character beyond U+FFFF arrives as two surrogates, which the library's test of a single
    // unit does not accept: U+1F600 is D83D DE00. They are let through here, the text having
    // passed the UTF-8 check.
    const auto isAllowed = [](char16_t unit) {
        const bool isSurrogate = unit >= 0xD800 && unit <= 0xDFFF;
        return isSurrogate || xc::XMLChar1_0::isXMLChar(unit);
    };
    if (!std::all_of(units.begin(), units.end(), isAllowed))
        throw XmlError(XmlError::Kind::Dom, xc::DOMException::INVALID_CHARACTER_ERR,
                       "a text holds a control character");
    return units;
}

class SafeParser : public xc::XercesDOMParser {
public:
    SafeParser() {
        // `HandlerBase` throws on a fatal error, which is how malformed input leaves `parse` as an
        // exception that `guarded` can translate.
        setErrorHandler(&throwOnError_);
        setDisableDefaultEntityResolution(true);
        setLoadExternalDTD(false);
    }

private:
    void doctypeDecl(const xc::DTDElementDecl&, const XMLCh*, const XMLCh*, bool, bool) override {
        refuse("a document type declaration is not allowed");
    }

    void startElement(const xc::XMLElementDecl& element, unsigned uri, const XMLCh* prefix,
                      const xc::RefVectorOf<xc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                      bool isRoot) override {
        // Checked before the base class adds the element to the tree. For an empty element such as
        // <a/> the base class calls `endElement` itself, so the count comes down again there too.
        if (++depth_ > kMaxDepth) refuse("elements are nested too deeply");
        // The document keeps each name once in a table of a fixed size, which slows down with every name that it
        // holds: a file of a few megabytes of new names would take minutes to read.
        noteName(element.getFullName());
        for (XMLSize_t i = 0; i < count; ++i) noteName(attributes.elementAt(i)->getQName());
        XercesDOMParser::startElement(element, uri, prefix, attributes, count, isEmpty, isRoot);
    }

    // Elements and attributes share one set, and a name counts with its prefix: a:x and b:x are
    // two names, while an element and an attribute both called id are one. Only a new name can
    // trip the limit, so the 10,001st is refused and repeats of known names never are.
    void noteName(const XMLCh* name) {
        if (names_.emplace(name).second && names_.size() > kMaxNames)
            refuse(fmt::format("it uses more than {} different names of elements and attributes", kMaxNames));
    }

    void endElement(const xc::XMLElementDecl& element, unsigned uri, bool isRoot, const XMLCh* prefix) override {
        --depth_;
        XercesDOMParser::endElement(element, uri, isRoot, prefix);
    }

    // Throws out of the library's own callback. The line is the scanner's current one, so `detail`
    // means the same as for a syntax error.
    [[noreturn]] void refuse(const std::string& reason) const {
        const auto line = static_cast<std::uint32_t>(getScanner()->getLocator()->getLineNumber());
        throw XmlError(XmlError::Kind::Parse, line, reason);
    }

    xc::HandlerBase throwOnError_;
    int depth_ = 0;
    std::unordered_set<std::u16string> names_;
};

}  // namespace

/// The library's element type, under a name that the header can declare without the library.
struct XmlElement::Node {
    // The node must be an element or null, as the cast is unchecked. Going through `DOMElement*`
    // in both directions makes the cast in `of` give back the same pointer. Null stays null and
    // yields a null handle.
    static XmlElement handle(xc::DOMNode* element) {
        return XmlElement(reinterpret_cast<Node*>(static_cast<xc::DOMElement*>(element)));
    }

    // Editing methods reach the element through here without testing the handle first, which is
    // what makes them throw on a null one.
    static xc::DOMElement& of(XmlElement element) {
        if (!element) throw XmlError(XmlError::Kind::Dom, xc::DOMException::NOT_FOUND_ERR, "there is no such element");
        return *reinterpret_cast<xc::DOMElement*>(element.node_);
    }
};

XmlLibrary::XmlLibrary() {
    // Xerces counts these calls, so each must be matched by one `Terminate`, and the library shuts
    // down with the last.
    xc::XMLPlatformUtils::Initialize();
}

XmlLibrary::~XmlLibrary() {
    xc::XMLPlatformUtils::Terminate();
}

// The name as written, prefix included. `children` and `descendants` compare the same form, so a
// search for x does not find a:x.
std::string XmlElement::name() const {
    return node_ ? fromXml(Node::of(*this).getTagName()) : std::string();
}

std::string XmlElement::text() const {
    return node_ ? fromXml(Node::of(*this).getTextContent()) : std::string();
}

void XmlElement::setText(std::string_view text) {
    // A null text leaves the element with no child at all, rather than with an empty text node.
    // `toXml` runs before the library is called, so a refused text leaves the old content in
    // place.
    guarded([&] { Node::of(*this).setTextContent(text.empty() ? nullptr : toXml(text).c_str()); });
}

// Tells an attribute with an empty value from a missing one, which `attribute` returns alike.
bool XmlElement::hasAttribute(std::string_view name) const {
    return node_ && Node::of(*this).hasAttribute(toXml(name).c_str());
}

std::string XmlElement::attribute(std::string_view name) const {
    return node_ ? fromXml(Node::of(*this).getAttribute(toXml(name).c_str())) : std::string();
}

// The order is that of the library's map, which need not be the order in the file.
std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const {
    std::vector<std::pair<std::string, std::string>> found;
    if (!node_) return found;
    const xc::DOMNamedNodeMap& map = *Node::of(*this).getAttributes();
    for (XMLSize_t i = 0; i < map.getLength(); ++i)
        found.emplace_back(fromXml(map.item(i)->getNodeName()), fromXml(map.item(i)->getNodeValue()));
    return found;
}

void XmlElement::setAttribute(std::string_view name, std::string_view value) {
    guarded([&] { Node::of(*this).setAttribute(toXml(name).c_str(), toXml(value).c_str()); });
}

void XmlElement::removeAttribute(std::string_view name) {
    guarded([&] { Node::of(*this).removeAttribute(toXml(name).c_str()); });
}

XmlElement XmlElement::child(std::string_view name) const {
    const std::vector<XmlElement> found = children(name);
    return found.empty() ? XmlElement() : found.front();
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> found;
    if (!node_) return found;
    const std::u16string wanted = toXml(name);
    for (auto* element = Node::of(*this).getFirstElementChild(); element; element = element->getNextElementSibling())
        if (wanted == element->getTagName()) found.push_back(Node::handle(element));
    return found;
}

// Walks the tree in document order without recursion. Below a top that holds b and d, with c
// inside b, it visits b, c and d, then climbs to the top and ends.
std::vector<XmlElement> XmlElement::descendants(std::string_view name) const {
    std::vector<XmlElement> found;
    if (!node_) return found;
    // The library's own search keeps every list that it made for as long as the document lives, and looks each new
    // one up among them: a search below every element of a large document would take quadratic time.
    const std::u16string wanted = toXml(name);
    xc::DOMElement* const top = &Node::of(*this);
    xc::DOMElement* element = top->getFirstElementChild();
    while (element) {
        if (wanted == element->getTagName()) found.push_back(Node::handle(element));
        if (xc::DOMElement* below = element->getFirstElementChild()) {
            element = below;
            continue;
        }
        // Up to the nearest ancestor with a next sibling, short of this element.
        while (element != top && !element->getNextElementSibling())
            element = static_cast<xc::DOMElement*>(element->getParentNode());
        // Reaching `top` ends the walk even where `top` has siblings of its own, as these lie
        // outside the search.
        element = element == top ? nullptr : element->getNextElementSibling();
    }
    return found;
}

XmlElement XmlElement::appendChild(std::string_view name) {
    return guarded([&] {
        xc::DOMElement& parent = Node::of(*this);
        // A node can only join the document that created it, hence the owner document. A name that
        // XML does not allow, such as one with a space, makes `createElement` throw.
        return Node::handle(parent.appendChild(parent.getOwnerDocument()->createElement(toXml(name).c_str())));
    });
}

void XmlElement::remove() {
    guarded([&] {
        xc::DOMElement& element = Node::of(*this);
        // The element is unlinked but not released, so its memory stays with the document. One
        // that has no parent is left as it is.
        if (xc::DOMNode* parent = element.getParentNode()) parent->removeChild(&element);
    });
}

void XmlElement::removeIndentation() {
    xc::DOMElement& element = Node::of(*this);
    for (xc::DOMNode* next = element.getFirstChild(); next;) {
        // The next sibling is taken first, because a removed child no longer leads to it.
        xc::DOMNode* child = std::exchange(next, next->getNextSibling());
        // CDATA sections are another node type and stay, even when blank. A lone space between two
        // elements in running text is removed like any indentation.
        if (child->getNodeType() == xc::DOMNode::ELEMENT_NODE)
            Node::handle(child).removeIndentation();
        else if (child->getNodeType() == xc::DOMNode::TEXT_NODE && trim(fromXml(child->getNodeValue())).empty())
            element.removeChild(child);
    }
}

std::string XmlElement::serialize(XmlLayout layout) const {
    return guarded([&] {
        xc::DOMImplementation& implementation = *xc::DOMImplementationRegistry::getDOMImplementation(u"LS");
        const Released<xc::DOMLSSerializer> serializer(implementation.createLSSerializer());
        xc::DOMConfiguration& options = *serializer->getDomConfig();
        options.setParameter(xc::XMLUni::fgDOMWRTFormatPrettyPrint, layout == XmlLayout::Indented);
        options.setParameter(xc::XMLUni::fgDOMWRTXercesPrettyPrint, false);  // no blank lines

        xc::MemBufFormatTarget buffer;
        const Released<xc::DOMLSOutput> output(implementation.createLSOutput());
        output->setEncoding(u"UTF-8");
        output->setByteStream(&buffer);
        // The serialiser can report a failure by returning false instead of throwing.
        if (!serializer->write(&Node::of(*this), output.get()))
            throw XmlError(XmlError::Kind::Library, 0, "the document cannot be written as XML");
        return std::string(reinterpret_cast<const char*>(buffer.getRawBuffer()), buffer.getLen());
    });
}

// Members are destroyed in reverse order, so the tree is released while the library is still
// running. Swapping the two would release it after `Terminate`.
struct XmlDocument::Impl {
    XmlLibrary library;
    Released<xc::DOMDocument> document;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}

// The delegated constructor starts the library before the body asks it for anything.
XmlDocument::XmlDocument(std::string_view rootName) : XmlDocument() {
    guarded([&] {
        xc::DOMImplementation& implementation = *xc::DOMImplementationRegistry::getDOMImplementation(u"core");
        impl_->document.reset(implementation.createDocument(nullptr, toXml(rootName).c_str(), nullptr));
    });
}

// Defaulted here, where `Impl` is complete, as `unique_ptr` needs that to destroy it. A moved-from
// document has no `Impl` and may only be assigned to or destroyed; element handles keep working,
// since the tree itself does not move.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::parse(std::string_view bytes) {
    // Created before the parser, so that the library is running when the parser is built and still
    // running when it is destroyed.
    XmlDocument parsed;
    guarded([&] {
        SafeParser parser;
        xc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "");
        // The bytes outlive the parse: the library need not keep a copy of the whole document beside them.
        source.setCopyBufToStream(false);
        parser.parse(source);
        // Takes the tree from the parser, which would otherwise free it at the end of this block.
        parsed.impl_->document.reset(parser.adoptDocument());
    });
    return parsed;
}

XmlDocument XmlDocument::load(const Path& file) {
    const auto bytes = readFile(file);
    if (!bytes) {
        // The reason is looked up only after the read has failed, and may not be found; the
        // general message then stands in.
        const std::optional<ReadFailure> failure = readFailureOf(file);
        throw XmlError(XmlError::Kind::File, 0,
                       failure ? describeReadFailure(*failure) : "cannot read " + file.string());
    }
    return parse(*bytes);
}

XmlElement XmlDocument::root() const {
    return XmlElement::Node::handle(impl_->document->getDocumentElement());
}

std::string XmlDocument::serialize(XmlLayout layout) const {
    std::string text = std::string(kDeclaration) + root().serialize(layout);
    if (layout == XmlLayout::Indented && !text.ends_with('\n')) text += '\n';
    return text;
}

void XmlDocument::save(const Path& file, XmlLayout layout) const {
    save(FileTarget::find(file), layout);
}

void XmlDocument::save(const FileTarget& file, XmlLayout layout) const {
    // The whole text is built before `replace` is called, so a document that cannot be serialised
    // throws without touching the file.
    if (!file.replace(serialize(layout)))
        throw XmlError(XmlError::Kind::File, 0, "cannot write " + file.named().string());
}

}  // namespace qorv
