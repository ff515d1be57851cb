#pragma once

#include "app/type_ids.h"
#include "base/flags.h"
#include "engineering/tree_node.h"

// The survey part of a side database's tree:
//
//     tree root
//       SdxRoot
//         SdxClassNode
//           SdxSchema                 the one QorvDbSvSdxSchema
//         SdxDataNode
//           SdxPoint, SdxFigure...    a folder for each object kind
//             record id               a QorvDbSvSdxData for each record that has values

namespace qorv {

constexpr ObjectKey treeKey(SurveyTypeId id) {
    return ObjectKey(toUnderlying(id));
}

/// `folder` is `SdxClassNode` or `SdxDataNode`. Null when it is missing or could not be made.
inline ObjectId surveyFolderId(ObjectId treeRoot, SurveyTypeId folder, IfMissing ifMissing) {
    return treeChildId(treeChildId(treeRoot, treeKey(SurveyTypeId::SdxRoot), ifMissing), treeKey(folder), ifMissing);
}

}  // namespace qorv
