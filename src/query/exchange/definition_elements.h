#pragma once

#include "query/exchange/package.h"
#include "surveytree/attribute_definition.h"

namespace qorv {

/// One extended property in a package. A definition that is read has no attribute id.
struct QorvSvDxExtendedPropertyDef {
    static constexpr std::string_view kElementName = "Extended_Property_Definition";

    static bool read(const SvDx::DxContext& context, QorvDbSvAttributeDefinition& definition);
    static bool write(const SvDx::DxContext& context, const QorvDbSvAttributeDefinition& definition);
};

struct QorvSvDxExtendedPropertiesCollection {
    static constexpr std::string_view kElementName = "Extended_Property_Definitions";

    /// Both return how many were not given up. Reading replaces `definitions`.
    static std::size_t read(const SvDx::DxContext& context, QorvSvAttributeDefinitions& definitions);
    static std::size_t write(const SvDx::DxContext& context, const QorvSvAttributeDefinitions& definitions);

    static bool readVersion(const SvDx::DxContext& context, PackageVersion& version);
    static bool writeVersion(const SvDx::DxContext& context, PackageVersion version = {});
};

}  // namespace qorv
