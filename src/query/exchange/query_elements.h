#pragma once

#include "query/exchange/package.h"
#include "query/high_level_query.h"

namespace qorv {

/// One query in a package. The form is close to that of the query's own document, but "order-ascending" is a word here
/// and "Operation" has a capital, so no element may be copied from one to the other.
struct QorvSvDxQssHighLevelQuery {
    /// Fills a new query. A condition, sub-query or feature query that is given up stays as far as it was read.
    static bool readMetaQueryElement(const SvDx::DxContext& context, QorvQssHighLevelQuery& query);
    static bool writeMetaQueryElement(const SvDx::DxContext& context, QorvQssHighLevelQuery& query);
};

struct QorvSvDxQssHighLevelQueryCollection {
    static constexpr std::string_view kElementName = "Survey_Queries";

    /// Both return how many were not given up. Reading replaces `queries`, and gives each the project.
    static std::size_t read(const SvDx::DxContext& context, QorvSvProject* project, QorvQssHighLevelQueryList& queries);
    static std::size_t write(const SvDx::DxContext& context, QorvQssHighLevelQueryList& queries);

    /// Packages leave this version out.
    static bool readVersion(const SvDx::DxContext& context, PackageVersion& version);
    static bool writeVersion(const SvDx::DxContext& context);
};

}  // namespace qorv
