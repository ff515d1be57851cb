#include <fmt/format.h>

#include "base/numbers.h"
#include "base/text.h"
#include "points/id_and_name_manager.h"
#include "points/point_name_map.h"
#include "project/process_manager.h"
#include "project/project.h"

namespace qorv {
namespace {

/// The manager of the import that is under way, loaded; null outside an import.
QorvSvPointIdAndNameManager* importManagerOf(const QorvSvProject& project) {
    QorvSvPointIdAndNameManager* manager = project.getProcessManager().getIdAndNameManager();
    if (manager) manager->ensureLoaded();
    return manager;
}

}  // namespace

std::string QorvSvProject::formatPointNumber(PointNumber number, QuoteName quote) {
    if (number == 0) return {};
    const auto name = isPointNameKey(number) ? getPointNameOfNumber(number) : std::nullopt;
    if (!name) return fmt::to_string(number);
    return quote == QuoteName::Yes ? '"' + *name + '"' : *name;
}

PointNumber QorvSvProject::parsePointNumber(std::string_view text) {
    if (const PointNumber number = parseInteger<PointNumber>(text).value_or(0)) return number;
    if (const auto* manager = importManagerOf(*this)) return manager->getNumberOfName(text);
    loadPointNames();
    return pointNames_ ? pointNames_->findNumber(text) : 0;
}

std::optional<std::string> QorvSvProject::getPointNameOfNumber(PointNumber number) {
    if (const auto* manager = importManagerOf(*this)) return manager->getNameOfNumber(number);
    const auto lookUp = [&] {
        loadPointNames();
        return pointNames_ ? pointNames_->getNameOfNumber(number) : std::nullopt;
    };
    if (auto name = lookUp(); name || !isPointNameKey(number)) return name;
    // A key stands for a name, so the table is out of date.
    clearPointNames();
    return lookUp();
}

void QorvSvProject::addPointName(std::string_view name, PointNumber number) {
    if (auto* manager = importManagerOf(*this)) {
        manager->addNumberAndName(name, number);
    } else if (!name.empty()) {
        loadPointNames();
        if (pointNames_) pointNames_->add(name, number);
    }
}

void QorvSvProject::setPointName(std::string_view name, PointNumber number) {
    const std::string current = getPointNameOfNumber(number).value_or("");
    if (equalsNoCase(current, name)) return;
    if (!current.empty()) removePointNameOfNumber(number);
    addPointName(name, number);
}

bool QorvSvProject::removePointName(std::string_view name) {
    if (auto* manager = processManager_->getIdAndNameManager()) return manager->isLoaded() && manager->removeName(name);
    return pointNames_ && pointNames_->removeName(name);
}

bool QorvSvProject::removePointNameOfNumber(PointNumber number) {
    if (auto* manager = processManager_->getIdAndNameManager())
        return manager->isLoaded() && manager->removeNumber(number);
    return pointNames_ && pointNames_->removeNumber(number);
}

void QorvSvProject::loadPointNames() {
    if (pointNames_ || !isOpen()) return;
    static_cast<void>(guardStorage([&] {
        auto names = std::make_shared<QorvSvPointNameMap>();
        SqlReader row = executeQuery("SELECT [Number],[Name],[Id] FROM [Point] WHERE [Name]!='' ORDER BY [Number]");
        while (row.next()) names->add(row.get<std::string_view>(1), row.get<PointNumber>(0));
        pointNames_ = std::move(names);
    }));
}

}  // namespace qorv
