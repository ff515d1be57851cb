#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/resource_text.h"
#include "engineering/attribute.h"

// How property lists and style editors present the attributes with fixed ids.

namespace qorv {

/// The flag words of metadata.
namespace AttributeUse {
inline constexpr std::uint32_t kEntityProperty = 0x01F;
inline constexpr std::uint32_t kHidden = 0xC01;
inline constexpr std::uint32_t kDrawingSetting = 0xD40;
}  // namespace AttributeUse

/// What a real number measures.
enum class RealKind { Plain = 0, Length = 1, Scale = 5 };

struct AttributeMetadata {
    std::uint32_t flags = 0;
    /// The heading under which an editor lists the attribute.
    std::uint32_t category = 0;
    std::optional<ResourceText> name = {};
    std::optional<ResourceText> description = {};
    RealKind realKind = RealKind::Plain;
    /// For a reference: an editor offers "none".
    bool nullable = true;
    bool hidden = false;
    bool readOnly = false;
    /// For a label style: the attribute from whose collection an editor offers them.
    AttributeId labelStyleAttribute = 0;
};

/// Describes the values that one attribute takes.
class QorvAttributeTypeInfo {
public:
    explicit QorvAttributeTypeInfo(const AttributeMetadata& metadata = {}) : metadata_(metadata) {}
    virtual ~QorvAttributeTypeInfo() = default;

    const AttributeMetadata& metadata() const { return metadata_; }
    void setMetadata(const AttributeMetadata& metadata) { metadata_ = metadata; }

private:
    AttributeMetadata metadata_;
};

/// An enumeration whose values count from 0, and whose value may leave other attributes without effect.
class QorvAttributeTypeInfoEnum : public QorvAttributeTypeInfo {
public:
    explicit QorvAttributeTypeInfoEnum(std::vector<ResourceText> valueNames) : valueNames_(std::move(valueNames)) {}

    const std::vector<ResourceText>& valueNames() const { return valueNames_; }

    /// `idleByValue` lists, for each value, those of the controlled attributes that do not apply.
    void setDependentAttributes(QorULongList controlled, std::vector<QorULongList> idleByValue);

private:
    std::vector<ResourceText> valueNames_;
    QorULongList controlled_;
    std::vector<QorULongList> idleByValue_;
};

/// Both replace an earlier registration of the id.
void registerAttributeTypeInfo(AttributeId id, std::unique_ptr<QorvAttributeTypeInfo> info);
void registerAttributeMetadata(AttributeId id, const AttributeMetadata& metadata);
const QorvAttributeTypeInfo* findAttributeTypeInfo(AttributeId id);

}  // namespace qorv
