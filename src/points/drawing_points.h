#pragma once

#include "base/guid.h"
#include "drawing/object_id.h"
#include "engineering/attribute.h"
#include "project/records.h"

// What a drawing knows of survey points and of the project that they came from.

namespace qorv {

inline constexpr AttributeId kProjectGuidAttribute = 0x15064004;

/// Both count any drawing point, not only those of survey points.
bool isPointNumberInDrawing(PointNumber number, Database* drawing);
ObjectId findDrawingPointId(PointNumber number, Database* drawing);

/// The project that a drawing object is stamped with; null when it has none. The root of a drawing's tree stands for
/// the drawing.
Guid getObjectIdAttribute(ObjectId object);
/// Returns the stamp that the object has afterwards.
Guid setObjectIdAttribute(ObjectId object, const Guid& projectGuid);

}  // namespace qorv
