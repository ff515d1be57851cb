#pragma once

#include "drawing/entity.h"
#include "engineering/attribute_bin.h"

namespace qorv {

/// An entity that carries attributes, its name and description among them.
class QorvDbEntity : public DrawingClass<QorvDbEntity, QorvAttributeBin<Entity>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbEntity"};
};

}  // namespace qorv
