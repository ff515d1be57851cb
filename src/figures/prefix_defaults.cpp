/*
 * Looks up a figure's defaults by name, first in the current prefix database and then in the
 * user's settings.
 */
#include "figures/prefix_defaults.h"

#include "catalog/figure_prefix.h"
#include "settings/user_settings.h"

namespace qorv {

std::optional<FigureDefaults> figureDefaultsFor(std::string_view figureName) {
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    // Without user settings the struct's own initial values apply, such as layer "0".
    if (!user) return FigureDefaults();

    QorvSvFigurePrefixMemDbCol* databases = QorvSvUserSettings::getFigurePrefixDbCollection();
    QorvSvFigurePrefixMemDbRef database;
    const QorvSvStatus status = databases ? databases->openCurrentDatabase(database) : QorvSvStatus::PrefixFileNotFound;
    const CatalogStatuses& fails = QorvSvFigurePrefixMemDb::kind().status;
    if (status == fails.fileError || status == fails.fileInUse) return std::nullopt;
    const bool opened = succeeded(status);
    // `opened` is tested first because `database` may be dereferenced only after a successful
    // open. A name without a match falls through to the user's defaults.
    if (QorvSvFigurePrefixRecord prefix; opened && succeeded(database->matchPrefix(figureName, prefix)))
        return FigureDefaults{prefix.getLayer(),     prefix.getStyle(),   prefix.getSite(),
                              prefix.getBreakline(), prefix.getLotLine(), opened};
    return FigureDefaults{
        user->getDefaultFigureLayer(), user->getDefaultFigureStyle(), user->getFiguresSite(), false, false, opened};
}

}  // namespace qorv
