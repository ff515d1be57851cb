#pragma once

#include <cstdint>

namespace qorv {

/// The ids that the module registers with the framework.
enum class SurveyTypeId : std::uint32_t {
    // The nodes of the side database's survey tree.
    SdxRoot = 0x7001,
    SdxClassNode = 0x7002,
    SdxDataNode = 0x7003,
    SdxSchema = 0x7004,
    SdxProject = 0x7005,
    SdxNetwork = 0x7006,
    SdxFigure = 0x7007,
    SdxPoint = 0x7008,
    SdxNetworkGroup = 0x7016,
    SdxFigureGroup = 0x7017,
    SdxPointGroup = 0x7018,

    // The categories of extended properties.
    LandXml = 0x7021,
    UserDefined = 0x7022,

    // What a figure label describes.
    FigureLine = 0x7032,
    FigureCurve = 0x7033,
    FigureSegment = 0x7034,
    FigureObject = 0x7035,
};

}  // namespace qorv
