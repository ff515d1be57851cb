#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/guid.h"
#include "drawing/filer.h"
#include "engineering/property_type.h"

namespace qorv {

/// The first object version that holds extended properties. Older layouts hold none of their fields.
inline constexpr ObjectVersion kFirstSdxVersion = 528;

/// What an extended property belongs to. `Database` is the project itself.
enum class QorvSvSdxObjectKind : std::int32_t {
    None = 0,
    Database = 1,
    Network = 2,
    Figure = 3,
    Point = 4,
    NetworkGroup = 5,
    FigureGroup = 6,
    PointGroup = 7,
};

constexpr bool isValid(QorvSvSdxObjectKind kind) {
    return kind >= QorvSvSdxObjectKind::Database && kind <= QorvSvSdxObjectKind::PointGroup;
}

enum class SdxSubKind : std::int32_t {
    None = 0,
    /// The kind's one unnamed collection of properties that an exchange format defines.
    Standard = 1,
    NamedRecord = 2,
    /// The only sub-kind that holds more than one record of values.
    NamedList = 3,
    /// The kind's one unnamed collection of the user's own properties.
    UserDefined = 4,
};

/// Names a collection of extended properties. Keys order by kind, sub-kind and name; letter case matters.
class QorvDbSvNamedAttributeCollectionKey {
public:
    QorvDbSvNamedAttributeCollectionKey() = default;
    QorvDbSvNamedAttributeCollectionKey(QorvSvSdxObjectKind kind, SdxSubKind subKind, std::string name = {})
        : kind_(kind), subKind_(subKind), name_(std::move(name)) {}

    QorvSvSdxObjectKind kind() const { return kind_; }
    SdxSubKind subKind() const { return subKind_; }
    const std::string& name() const { return name_; }

    /// Kind and sub-kind are known, and a named collection has its name.
    bool isValid() const;
    bool isNamed() const { return subKind_ == SdxSubKind::NamedRecord || subKind_ == SdxSubKind::NamedList; }
    bool isSingleRecord() const { return subKind_ != SdxSubKind::NamedList; }

    /// `UnsupportedVersion` below `kFirstSdxVersion`, for which nothing is written.
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version);
    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;

    // NOLINTNEXTLINE(modernize-use-nullptr): the 0 is the compiler's own.
    auto operator<=>(const QorvDbSvNamedAttributeCollectionKey&) const = default;

private:
    QorvSvSdxObjectKind kind_ = QorvSvSdxObjectKind::None;
    SdxSubKind subKind_ = SdxSubKind::None;
    std::string name_;
};

using CollectionKey = QorvDbSvNamedAttributeCollectionKey;
using QorvSvNamedAttributeCollectionKeys = std::vector<CollectionKey>;

/// Matches the keys that agree with every field that is given.
struct CollectionFilter {
    std::optional<QorvSvSdxObjectKind> kind;
    std::optional<SdxSubKind> subKind;
    std::optional<std::string> name;

    bool matches(const CollectionKey& key) const;
};

/// What the GUID of an extended property's attribute says about it.
struct PackedId {
    QorvSvSdxObjectKind kind;
    SdxSubKind subKind;
    PropertyType type;
};

Guid makePackedIdGuid(QorvSvSdxObjectKind kind, SdxSubKind subKind, PropertyType type);
/// Nothing for a GUID that `makePackedIdGuid` did not make, or that names no kind, sub-kind or type.
std::optional<PackedId> decodePackedIdGuid(const Guid& guid);

}  // namespace qorv
