#pragma once

#include <bitset>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engineering/attribute.h"
#include "surveytree/collection_key.h"
#include "surveytree/database_ref.h"

namespace qorv {

class QorvDbSvSdxData;

/// Where the value of an extended property goes in a drawing.
struct QorvSvDwgAttrConversion {
    AttributeId drawingAttributeId = 0;
    /// From metres, square metres or cubic metres to the drawing's unit.
    std::optional<double> factor;
};

enum class MappedProperties { DisplayedAndInUse, All };

/// Gives a drawing an attribute for each extended property of a project. It keeps its first drawing, and maps each kind
/// once: what is defined later is left to the next map.
class QorvSvProjectSdxSchemaToDwgMap {
public:
    QorvSvProjectSdxSchemaToDwgMap(QorvSvProject& project, Database& drawing);

    /// Adds or updates the attributes on the drawing's class node for the kind. List collections get none. `NotStored`
    /// when it cannot, as for the project's own kind, which no drawing class shows.
    QorvSvStatus buildMap(QorvSvSdxObjectKind kind, MappedProperties which);
    std::optional<QorvSvDwgAttrConversion> lookupConversion(AttributeId id) const;

    /// Copies the value, multiplying a real by `factor`. `NotStored` when the two ids are of different types.
    static QorvSvStatus convertAttribute(const QorvAttribute& source, QorvAttribute& target,
                                         std::optional<double> factor);

private:
    QorvSvSdxDatabaseRef side_;
    Database& drawing_;
    std::unordered_map<AttributeId, QorvSvDwgAttrConversion> conversions_;
    std::bitset<8> builtKinds_;
};

/// A share in the project's one map, which lives while any of these does. Hold one around a loop over records, or the
/// map is built for each.
class QorvSvProjectSdxSchemaToDwgMapRef {
public:
    /// Builds the map for `kind` unless that is `None`. Without a project or a drawing it holds no map.
    QorvSvProjectSdxSchemaToDwgMapRef(QorvSvProject* project, Database* drawing,
                                      QorvSvSdxObjectKind kind = QorvSvSdxObjectKind::None,
                                      MappedProperties which = MappedProperties::DisplayedAndInUse);

    bool isValid() const { return map_ != nullptr; }
    void release() { map_.reset(); }

    /// These follow the map's; without one they give nothing and `NotStored`.
    QorvSvStatus buildMap(QorvSvSdxObjectKind kind, MappedProperties which);
    std::optional<QorvSvDwgAttrConversion> lookupConversion(AttributeId id) const;
    QorvSvStatus convertAttribute(const QorvAttribute& source, QorvAttribute& target,
                                  std::optional<double> factor) const;

    /// The record's mapped values, converted and ready to be set on its drawing object.
    std::vector<QorvAttribute> drawingAttributesOf(const QorvDbSvSdxData& data) const;

private:
    std::shared_ptr<QorvSvProjectSdxSchemaToDwgMap> map_;
};

}  // namespace qorv
