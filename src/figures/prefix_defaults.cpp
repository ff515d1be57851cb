#include "figures/prefix_defaults.h"

#include "catalog/figure_prefix.h"
#include "settings/user_settings.h"

namespace qorv {

FigureDefaults figureDefaultsFor(std::string_view figureName) {
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    if (!user) return {};

    QorvSvFigurePrefixMemDbCol* databases = QorvSvUserSettings::getFigurePrefixDbCollection();
    QorvSvFigurePrefixMemDbRef database;
    const bool opened = databases && succeeded(databases->openCurrentDatabase(database));
    if (QorvSvFigurePrefixRecord prefix; opened && succeeded(database->matchPrefix(figureName, prefix)))
        return {prefix.getLayer(),     prefix.getStyle(),   prefix.getSite(),
                prefix.getBreakline(), prefix.getLotLine(), opened};
    return {user->getDefaultFigureLayer(), user->getDefaultFigureStyle(), user->getFiguresSite(), false, false, opened};
}

}  // namespace qorv
