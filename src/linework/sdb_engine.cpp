#include "linework/sdb_engine.h"

#include <memory>

#include "catalog/figure_prefix.h"

namespace qorv {

void QorvSvLwSdbLineworkEngine::createDefaultComponents() {
    QorvSvLwEngine::createDefaultComponents();
    setUnitInterpreter(std::make_unique<QorvSvLwSdbUnitInterpreter>());
}

LwStatus QorvSvLwSdbLineworkEngine::run(QorvSvLwPointSequence& points, const QorvSvLwCodeDefinition& codes,
                                        QorvSvLwOutputHandler& output) {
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
