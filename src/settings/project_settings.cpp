#include "settings/project_settings.h"

#include <algorithm>

#include "base/overloaded.h"
#include "settings/field_formatters.h"
#include "settings/project_setting_table.h"

namespace qorv {

QorvSvProjectSettings::QorvSvProjectSettings(QorvSvProject* project)
    : project_(project),
      loadedFields_(std::make_unique<QorvSvLoggerFieldPairCollection>(&kProjectSettingsFieldFormatter)) {}

QorvSvProjectSettings::~QorvSvProjectSettings() {
    // With no old values to compare, the last save writes no change report.
    loadedFields_->clear();
    fire(SettingsEvent::Destroyed);
    if (modified_) static_cast<void>(save());
}

void QorvSvProjectSettings::loadOnDemand() const {
    // To a caller the settings always were what the database holds, so this changes nothing that can be seen.
    static_cast<void>(const_cast<QorvSvProjectSettings*>(this)->load());
}

SettingValue QorvSvProjectSettings::getValue(const ProjectSetting& setting) const {
    return readSetting(values(), setting.member);
}

void QorvSvProjectSettings::setValue(const ProjectSetting& setting, SettingValue value) {
    using enum ProjectSetting::Rule;
    if (setting.rule == Unmarked) {
        writeSetting(values_, setting.member, value);
        static_cast<void>(replaceUntaken(setting));
        return;
    }

    const SettingValue current = getValue(setting);
    if (!setting.range.admits(value)) {
        if (setting.rule != ResetIfInvalid) return;
        value = setting.range.lowest(value);
    }
    // The default that stood in for a stored value differs from it, however equal it looks.
    const bool replaces = replaceUntaken(setting);
    if ((setting.rule == OnChange || setting.rule == Correction) && value == current && !replaces) return;

    writeSetting(values_, setting.member, value);
    modified_ = true;
    if (setting.rule == Correction) correctionsChanged_ = true;
    if (setting.member == SettingMember<Values>(&Values::zone)) updateCoordinateSystem();
}

void QorvSvProjectSettings::set(SettingMember<Values> member, SettingValue value) {
    setValue(*std::ranges::find(projectSettingTable(), member, &ProjectSetting::member), std::move(value));
}

void QorvSvProjectSettings::fillFieldPairs(QorvSvLoggerFieldPairCollection& fields) const {
    const auto toField = Overloaded{
        [](const std::integral auto& number) { return SqlValue(std::int64_t{number}); },
        [](const auto& value) { return SqlValue(value); },
    };
    fields.clear();
    for (const ProjectSetting& setting : projectSettingTable())
        fields.addField(setting.name, std::visit(toField, readSetting(values_, setting.member)));
}

}  // namespace qorv
