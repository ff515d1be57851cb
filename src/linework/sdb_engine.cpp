/*
 * Fits the general linework engine to a survey project. The constructor reads the project's
 * curve-fit method once, while each run loads the figure-prefix names afresh and passes them to
 * the base engine. Both are optional: without the setting the engine keeps the method it has, and
 * without a prefix database the list is empty.
 */
#include "linework/sdb_engine.h"

#include <memory>
#include <optional>
#include <variant>

#include "catalog/figure_prefix.h"
#include "surveytree/object_pointers.h"

namespace qorv {
namespace {

// The definition is looked up first, because the value is stored under the attribute id that it
// supplies.
std::optional<LwCurveFitMethod> curveFitMethodOf(QorvSvProject& project) {
    constexpr auto kProject = QorvSvSdxObjectKind::Database;
    const QorvDbSvSdxSchemaPointer schema(&project, OpenMode::Read);
    if (!schema) return std::nullopt;
    const auto* property =
        schema->getAttributeDefinition({kProject, SdxSubKind::UserDefined}, "Project.LineworkMPCurveFitMethod");
    if (!property || property->valueType() != PropertyType::Integer) return std::nullopt;

    const QorvDbSvSdxDataPointer values(&project, kProject, 0, OpenMode::Read);
    if (!values || values.isReadOnly()) return std::nullopt;
    const auto value = values->getAttribute(property->attributeId());
    // Checks the type of the stored value itself; `get_if` gives null when the variant holds
    // anything but an `int32_t`.
    const auto* number = value ? std::get_if<std::int32_t>(&*value) : nullptr;
    return number ? std::optional(static_cast<LwCurveFitMethod>(*number)) : std::nullopt;
}

}  // namespace

QorvSvLwSdbLineworkEngine::QorvSvLwSdbLineworkEngine(QorvSvProject* project) : project_(project) {
    if (const auto method = project ? curveFitMethodOf(*project) : std::nullopt) setLineworkCurveFitMethod(*method);
}

void QorvSvLwSdbLineworkEngine::createDefaultComponents() {
    // The base goes first, so that the unit interpreter set below is the one that stays.
    QorvSvLwEngine::createDefaultComponents();
    setUnitInterpreter(std::make_unique<QorvSvLwSdbUnitInterpreter>());
}

LwStatus QorvSvLwSdbLineworkEngine::run(QorvSvLwPointSequence& points, const QorvSvLwCodeDefinition& codes,
                                        QorvSvLwOutputHandler& output) {
    // Must live until the run returns, since the engine receives just a pointer to it.
    const QorvSvLwFeaturePrefixList prefixes = loadFigurePrefixes();
    return QorvSvLwEngine::run(points, codes, output, &prefixes);
}

QorvSvLwFeaturePrefixList QorvSvLwSdbLineworkEngine::loadFigurePrefixes() {
    QorvSvFigurePrefixMemDbCol* catalog = QorvSvFigurePrefixMemDbCol::getInstance();
    QorvSvFigurePrefixMemDbRef database;
    if (!catalog || catalog->openCurrentDatabase(database) != QorvSvStatus::Ok) return {};
    return QorvSvLwFeaturePrefixList(database->getNames());
}

}  // namespace qorv
