#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/status.h"

// The tab-separated text form of a schema; docs/formats/property-definitions.md describes it.

namespace qorv {

class QorvDbSvSdxSchema;
struct PropertyDetails;

/// The file of the survey content folder whose lines begin every export.
inline constexpr std::string_view kDefinitionsHeaderFile = "QorvSvExtendedPropertyDefinition.sdx_def_hdr";

/// `DefinitionNameInvalid` for a name, and `DefinitionTextInvalid` for a display name, description or choice, that the
/// text form could not carry, so that what is exported reads back as it was: a control character, except a tab in a
/// description, or a quote in a description that must be quoted: one that holds a tab or begins with a quote.
QorvSvStatus checkCarriedAsText(std::string_view xmlName, const PropertyDetails& details);

/// The lines, each with its line feed, of the collections that have a registry id.
std::vector<std::string> writeDefinitionLines(const QorvDbSvSdxSchema& schema);

/// Adds and changes definitions; none is deleted for being absent. A bad line adds one message and is skipped. The
/// status is that of the last definition added or changed.
QorvSvStatus applyDefinitionLines(QorvDbSvSdxSchema& schema, std::span<const std::string> lines,
                                  std::vector<std::string>& messages);

}  // namespace qorv
