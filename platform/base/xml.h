#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/scope.h"

namespace qorv {

/// Any failure of the classes below. No exception of the XML library itself gets past them.
class XmlError : public std::runtime_error {
public:
    enum class Kind {
        Dom,      ///< A name or text that XML cannot hold; `detail` is the DOM error code, if any.
        Parse,    ///< Not a well-formed document; `detail` is the line.
        File,     ///< The file could not be read or written.
        Library,  ///< Anything else; `detail` is the library's code.
    };

    XmlError(Kind kind, std::uint32_t detail, const std::string& message)
        : std::runtime_error(message), kind_(kind), detail_(detail) {}

    Kind kind() const { return kind_; }
    std::uint32_t detail() const { return detail_; }

private:
    Kind kind_;
    std::uint32_t detail_;
};

/// Keeps the XML library started. Every document holds one; a longer-lived one saves starting it for each document.
class XmlLibrary : Pinned {
public:
    XmlLibrary();
    ~XmlLibrary();
};

enum class XmlLayout {
    Compact,   ///< No white space is added.
    Indented,  ///< One element a line.
};

/// Handle of an element, valid while its document lives. Names and texts are UTF-8.
/// A null handle has no name, text, attributes or children, so look-ups can be chained; changing it throws.
class XmlElement {
public:
    XmlElement() = default;

    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const XmlElement&) const = default;

    std::string name() const;

    /// All text inside the element, white space included.
    std::string text() const;
    /// Replaces everything inside the element.
    void setText(std::string_view text);

    bool hasAttribute(std::string_view name) const;
    /// Empty when absent.
    std::string attribute(std::string_view name) const;
    /// Names and values.
    std::vector<std::pair<std::string, std::string>> attributes() const;
    void setAttribute(std::string_view name, std::string_view value);
    void removeAttribute(std::string_view name);

    /// The first direct child of that name, or null.
    XmlElement child(std::string_view name) const;
    /// The direct children of that name, in document order.
    std::vector<XmlElement> children(std::string_view name) const;
    /// The elements of that name at any depth below this one, in document order.
    std::vector<XmlElement> descendants(std::string_view name) const;

    XmlElement appendChild(std::string_view name);
    /// Takes the element out of its parent. Handles of it stay valid.
    void remove();
    /// Removes, at any depth, the texts that are only white space, so that an indented file does not grow when edited.
    void removeIndentation();

    /// The element and its content as UTF-8, without an XML declaration.
    std::string serialize(XmlLayout layout) const;

private:
    friend class XmlDocument;
    struct Node;

    explicit XmlElement(Node* node) : node_(node) {}

    Node* node_ = nullptr;
};

/// An XML document in memory.
///
/// Parsing is safe for files of any origin: a document type declaration is refused, and with it every entity expansion
/// and outside reference, and so is nesting deep enough to exhaust the stack. White space is kept.
class XmlDocument {
public:
    /// A new document with an empty root element.
    explicit XmlDocument(std::string_view rootName);
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    /// `bytes` are in the encoding that they declare, UTF-8 by default.
    static XmlDocument parse(std::string_view bytes);
    static XmlDocument load(const Path& file);

    XmlElement root() const;

    /// The document as UTF-8, with its XML declaration.
    std::string serialize(XmlLayout layout) const;
    /// Replaces `file`, which stays as it was when this throws.
    void save(const Path& file, XmlLayout layout) const;
    void save(const FileTarget& file, XmlLayout layout) const;

private:
    struct Impl;

    XmlDocument();

    std::unique_ptr<Impl> impl_;
};

}  // namespace qorv
