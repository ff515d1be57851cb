#pragma once

#include <cstdint>
#include <optional>

#include "points/import/import_controller.h"
#include "points/import/kvn/kvn_translator.h"

namespace qorv {

/// Imports the current file of the import settings as a KVN file, with the code tables that those settings name.
class QorvSvKvnPointImportController : public QorvSvPointImportController {
public:
    /// Loads the code tables, and defines the two extended properties of KVN points when the project lacks them.
    QorvSvKvnPointImportController(Database* drawing, QorvSvProject& project, QorvSvNetwork* network,
                                   QorvSvProjectSettings& projectSettings,
                                   const QorvSvTransientImportSettings& importSettings);

    /// True when at least one data line could be read, no point failed to be stored and nobody cancelled. The points
    /// that were written stay either way. Lines that are left out go to the message report.
    bool run();

private:
    QorvSvKvnTranslator buildTranslator() const;
    /// Lets the translator learn the final names of the figures.
    void filePass(QorvSvKvnDataFileReader& reader);
    QorvSvStatus importPoint(QorvSvKvnPoint& kvnPoint, std::uint32_t lineNumber);
    void fillPoint(const QorvSvKvnPoint& kvnPoint, QorvSvPoint& point) const;
    void writeAttributes(RecordId pointId, const QorvSvKvnPoint& kvnPoint);

    QorvSvKvnTranslator translator_;
    QorvDbSvAttributeDefinition commentDefinition_;
    QorvDbSvAttributeDefinition dtmDefinition_;
};

}  // namespace qorv
