#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/xml.h"
#include "query/exchange/events.h"
#include "query/exchange/values.h"

namespace qorv {

namespace SvDx {

/// Whether an attribute may be absent when it is read, or empty when it is written.
enum class Presence { Optional, Required };

/// One element of an exchange document, valid while that lives. Whatever goes wrong throws a `DxException`.
class DxContext : public DxEventSource {
public:
    DxContext(DxEventHandler* handler, XmlElement element) : DxEventSource(handler), element_(element) {}

    std::string name() const { return element_.name(); }
    /// The name with the attributes, for a message.
    std::string describe() const;
    /// Throws `WrongElement` unless the name is that one, ignoring case.
    void expectName(std::string_view expected) const;
    [[noreturn]] static void raiseError(std::string_view name, DxError code, std::uint32_t detail = 0,
                                        std::string_view message = {});

    DxContext createChild(std::string_view name) const;
    /// Both look at any depth. There is no `child` when there are several.
    std::optional<DxContext> child(std::string_view name) const;
    std::vector<DxContext> children(std::string_view name) const;

    // A required attribute always has a value; an optional one has none when it is absent.

    /// As it stands, not trimmed.
    std::optional<std::string> attributeText(std::string_view name, Presence presence) const;

private:
    template <class T>
    std::optional<T> read(std::string_view name, Presence presence, std::optional<T> (*parse)(std::string_view)) const {
        const std::optional<std::string> text = attributeText(name, presence);
        const std::optional<T> value = text ? parse(*text) : std::nullopt;
        if (text && !value) raiseError(name, DxError::ValueMalformed);
        return value;
    }

public:
    auto attributeBool(std::string_view name, Presence presence) const { return read(name, presence, parseBool); }
    auto attributeUInt8(std::string_view name, Presence presence) const { return read(name, presence, parseUInt8); }
    auto attributeInt16(std::string_view name, Presence presence) const { return read(name, presence, parseInt16); }
    auto attributeInt32(std::string_view name, Presence presence) const { return read(name, presence, parseInt32); }
    auto attributeInt64(std::string_view name, Presence presence) const { return read(name, presence, parseInt64); }
    auto attributeUInt64(std::string_view name, Presence presence) const { return read(name, presence, parseUInt64); }
    auto attributeFloat(std::string_view name, Presence presence) const { return read(name, presence, parseFloat); }
    auto attributeDouble(std::string_view name, Presence presence) const { return read(name, presence, parseDouble); }
    auto attributeGuid(std::string_view name, Presence presence) const { return read(name, presence, parseGuid); }

    /// A required 16-bit number as an enumerator, which need not be a named one.
    template <class Enum>
    Enum attributeCode(std::string_view name) const {
        return Enum{*attributeInt16(name, Presence::Required)};
    }

    /// Trims the text. An optional one that is empty then removes the attribute.
    void setAttributeText(std::string_view name, std::string_view text, Presence presence) const;
    /// For a text whose white space has a meaning. An empty one removes the attribute.
    void setAttributeVerbatim(std::string_view name, std::string_view text) const;
    void setAttributeBool(std::string_view name, bool value) const { setAttributeVerbatim(name, formatBool(value)); }
    void setAttributeGuid(std::string_view name, const Guid& id) const { setAttributeVerbatim(name, id.toString()); }
    void setAttributeDouble(std::string_view name, double value) const {
        setAttributeVerbatim(name, formatDouble(value));
    }
    void setAttributeInt16(std::string_view name, std::int16_t value) const {
        setAttributeVerbatim(name, std::to_string(value));
    }
    void setAttributeInt32(std::string_view name, std::int32_t value) const {
        setAttributeVerbatim(name, std::to_string(value));
    }
    void setAttributeUInt64(std::string_view name, std::uint64_t value) const {
        setAttributeVerbatim(name, std::to_string(value));
    }
    /// As `attributeCode` reads it. A code that 16 bits cannot hold is `ValueMalformed`, and nothing is written.
    template <class Enum>
    void setAttributeCode(std::string_view name, Enum code) const {
        const auto value = toUnderlying(code);
        if (!std::in_range<std::int16_t>(value)) raiseError(name, DxError::ValueMalformed);
        setAttributeInt16(name, static_cast<std::int16_t>(value));
    }

private:
    XmlElement element_;
};

}  // namespace SvDx

/// An exchange file in memory. A path without an extension gets ".xml". What goes wrong throws a `DxException`.
class QorvSvXercesDomDxDocument : public SvDx::DxEventSource {
public:
    QorvSvXercesDomDxDocument(SvDx::DxEventHandler* handler, std::string_view rootName);

    /// Starts anew with an empty root element.
    SvDx::DxContext create();
    /// Nothing while there is no document.
    std::optional<SvDx::DxContext> root() const;
    void close() { document_.reset(); }

    /// The file of a package named `path`: with ".xml" when it has no extension. No path gives none.
    static Path fileOf(Path path);

    /// False when there is no such file.
    [[nodiscard]] bool load(const Path& path);
    /// False without a path or a document. A failure leaves the old file.
    [[nodiscard]] bool save(const Path& path) const;
    /// Likewise, to the file that was found, its name as it was given.
    [[nodiscard]] bool save(const FileTarget& file) const;

private:
    std::string rootName_;
    std::optional<XmlDocument> document_;
};

}  // namespace qorv
