#pragma once

#include <cstdint>
#include <string>

#include "project/record_array.h"
#include "storage/field.h"
#include "storage/schema.h"

// The names of all kinds of records, of their arrays and of their caches, for headers that only mention them.

namespace qorv {

/// What a surveyor calls a point by; not its record id. 0 is no point.
using PointNumber = std::uint32_t;

/// Set in a point number that stands for a point known by its name.
inline constexpr PointNumber kPointNameKeyBit = 1U << 29;

/// A row of a list whose ListOwnerId names no owner, with its two ids as SQL quotes them: 101 and -1, NULL or 'x'.
struct ListRowOfNoOwner {
    std::string id;
    std::string ownerId;
};

/// What becomes of the drawing point of a survey point that is deleted. One that is kept is no survey point any more.
enum class DrawingPointFate { Keep, Erase };

class QorvSvFigure;
class QorvSvFigureGroup;
class QorvSvGroup;
class QorvSvImportEvent;
class QorvSvMetaQuery;
class QorvSvNetwork;
class QorvSvNetworkGroup;
class QorvSvObservation;
class QorvSvPoint;
class QorvSvPointGroup;
class QorvSvProject;
class QorvSvSetup;
class QorvSvTraverse;

using QorvSvFigureArray = RecordArray<QorvSvFigure>;
using QorvSvFigureArrayNP = RecordArrayNP<QorvSvFigure>;
using QorvSvGroupArray = RecordArray<QorvSvGroup>;
using QorvSvGroupArrayNP = RecordArrayNP<QorvSvGroup>;
using QorvSvImportEventArray = RecordArray<QorvSvImportEvent>;
using QorvSvImportEventArrayNP = RecordArrayNP<QorvSvImportEvent>;
using QorvSvNetworkArray = RecordArray<QorvSvNetwork>;
using QorvSvNetworkArrayNP = RecordArrayNP<QorvSvNetwork>;
using QorvSvObservationArray = RecordArray<QorvSvObservation>;
using QorvSvObservationArrayNP = RecordArrayNP<QorvSvObservation>;
using QorvSvSetupArray = RecordArray<QorvSvSetup>;
using QorvSvSetupArrayNP = RecordArrayNP<QorvSvSetup>;
using QorvSvTraverseArray = RecordArray<QorvSvTraverse>;

template <class Record, const TableDefinition& Table>
class QorvSvDataObjectCacheT;

using QorvSvFigureCache = QorvSvDataObjectCacheT<QorvSvFigure, SvDb::Figure>;
using QorvSvFigureGroupCache = QorvSvDataObjectCacheT<QorvSvFigureGroup, SvDb::FigureGroup>;
using QorvSvMetaQueryCache = QorvSvDataObjectCacheT<QorvSvMetaQuery, SvDb::MetaQuery>;
using QorvSvNetworkCache = QorvSvDataObjectCacheT<QorvSvNetwork, SvDb::Network>;
using QorvSvNetworkGroupCache = QorvSvDataObjectCacheT<QorvSvNetworkGroup, SvDb::NetworkGroup>;
using QorvSvObservationCache = QorvSvDataObjectCacheT<QorvSvObservation, SvDb::Observation>;
using QorvSvPointGroupCache = QorvSvDataObjectCacheT<QorvSvPointGroup, SvDb::PointGroup>;
using QorvSvSetupCache = QorvSvDataObjectCacheT<QorvSvSetup, SvDb::Setup>;
using QorvSvTraverseCache = QorvSvDataObjectCacheT<QorvSvTraverse, SvDb::Traverse>;
class QorvSvPointCache;

}  // namespace qorv
