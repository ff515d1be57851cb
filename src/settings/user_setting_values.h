#pragma once

#include <cstdint>
#include <string>

#include "drawing/rgb_color.h"
#include "texts/names.h"
#include "texts/settings.h"

namespace qorv {

/// The stored settings of the user, with their defaults. Loading fills in the folders, which default to the survey
/// content folder; the file names that go with a folder have no extension.
struct UserSettingValues {
    // Catalogues
    std::string equipmentDbPath;
    std::string equipmentDbName = loadText(Text::DefaultName);
    std::string defaultEquipmentName = loadText(Text::DefaultName);
    std::string figurePrefixDbPath;
    std::string figurePrefixDbName = loadText(Text::DefaultName);
    std::string f2fDefinitionPath;  ///< The folder of the linework code sets.
    std::string currentF2FDefinition = loadText(Text::DefaultName);

    // Editors and templates
    std::string surveyDrawingTemplate;
    bool useExternalEditor = true;
    std::string externalEditor;
    std::string sdbSettingsPath;  ///< With SdbSettingsFile, the settings that a new project starts from.
    std::string sdbSettingsFile;
    std::string sdxDefaultsPath;  ///< With SdxDefaultsFile, the extended properties of a new project.
    std::string sdxDefaultsFile = loadText(Text::DefaultName);
    std::string loggingXslPath;  ///< With LoggingXslFile, the style sheet of the change report.
    std::string loggingXslFile = "Sample Change Report";

    // Import
    std::string fieldbookFilename;  ///< Setting it also sets PointFileName.
    std::string pointFileName;
    std::string pointFileFormat;
    std::string symFileName;
    std::string disFileName;
    std::string rptFileName;
    std::int32_t importDataType = 1;
    std::string importEventName;
    std::string importEventDescription;
    std::int32_t pointType = 1;  ///< A QorvSvImportPointType.
    bool assignOffsetToPointIds = false;
    std::int32_t pointIdOffset = 0;
    bool reportToleranceErrors = false;
    bool useFieldToFinish = false;                 ///< Linework is processed after an import.
    std::int32_t processLineworkSequenceType = 1;  ///< A QorvSvLineworkSequence.

    // Field-book export
    bool exportFigures = true;
    bool exportPointNumbers = true;
    bool exportPointData = true;

    // Drawing update
    bool eraseNetworkVelmoraPoints = true;
    bool eraseObservations = true;
    bool eraseFigures = true;
    bool insertNetworkObject = true;
    bool insertFigureObjects = true;
    bool insertVelmoraPoints = false;
    bool zoomToEachFigureOnInsert = false;
    std::string figuresSite = loadText(Text::DefaultFiguresSite);
    std::string defaultFigureLayer = "0";
    std::string defaultFigureStyle = loadText(Text::DefaultFigureStyleName);

    // Interactive graphics
    bool showInteractiveGraphics = false;
    bool automaticPanAndZoom = true;
    bool showBacksightLine = true;
    std::uint32_t backsightLineColor = RgbColor{153, 0, 76}.packed();
    bool showBacksightPrism = true;
    std::uint32_t backsightPrismColor = RgbColor{255, 0, 255}.packed();
    bool showStationTransit = true;
    std::uint32_t stationTransitColor = RgbColor{255, 255, 0}.packed();
    bool showForesightLine = true;
    std::uint32_t foresightLineColor = RgbColor{51, 204, 0}.packed();
    bool showForesightPrism = true;
    std::uint32_t foresightPrismColor = RgbColor{0, 255, 255}.packed();
    bool showBaseline = true;
    std::uint32_t baselineColor = RgbColor{192, 192, 192}.packed();
    bool showBaselinePrism = true;
    std::uint32_t baselinePrismColor = RgbColor{204, 204, 0}.packed();
    bool showBaselineOffsetLine = true;
    std::uint32_t baselineOffsetLineColor = RgbColor{0, 153, 153}.packed();
    bool showCurrentFigure = true;
    std::uint32_t currentFigureColor = RgbColor{0, 63, 255}.packed();
    bool showCurrentFigureVertex = true;
    std::uint32_t currentFigureVertexColor = RgbColor{0, 255, 255}.packed();

    // Previews
    double previewVerticalExaggeration = 1.0;
    bool networkPreviewShowNetwork = false;
    bool networkPreviewShowSideshots = false;
    bool networkPreviewShowPoints = false;
    bool networkPreviewShowFigures = false;
    bool setupPreviewShowSideshots = false;
    bool setupPreviewShowPoints = false;
    bool setupPreviewShowFigures = false;
    bool figurePreviewShowFigure = false;
    bool figurePreviewShowPoints = false;

    // Property groups that the user interface shows
    bool showControlPointProperties = false;
    bool showNonControlPointProperties = false;
    bool showDirectionProperties = false;
    bool showEquipmentProperties = false;
    bool showFigureProperties = false;
    bool showFigurePrefixProperties = false;
    bool showNetworkProperties = false;
    bool showProjectProperties = false;
    bool showSetupProperties = false;
    bool showTraverseProperties = false;
};

}  // namespace qorv
