#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "app/checks.h"
#include "app/display_names.h"
#include "base/control_characters.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/overloaded.h"
#include "base/profile.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/own_files.h"
#include "cli/session.h"
#include "cli/table.h"
#include "cli/units.h"
#include "cli/user_files.h"
#include "coordsys/coord_sys.h"
#include "project/project.h"
#include "project/storage_guard.h"
#include "project/util/angle_text.h"
#include "project/util/angle_units.h"
#include "settings/project_setting_table.h"
#include "settings/project_setting_values.h"
#include "settings/project_settings.h"
#include "settings/user_setting_table.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

using Shown = ProjectSetting::Shown;

std::string textOf(const SettingValue& value) {
    return std::visit(Overloaded{
                          // Enough digits for any setting, too few to show the noise of a unit conversion.
                          [](double number) { return fmt::format("{:.12g}", number); },
                          [](const auto& other) { return fmt::format("{}", other); },
                      },
                      value);
}

/// What was typed for a setting, filed under the setting's name so that a complaint about it gives that name.
struct Typed {
    Typed(std::string_view setting, std::string_view text) : name(setting) { arguments.set(name, {std::string(text)}); }

    const std::string& text() const { return arguments.text(name); }

    /// As a value of the type of `model`.
    SettingValue like(const SettingValue& model) const {
        return std::visit(Overloaded{
                              [&](bool) { return SettingValue(arguments.boolean(name)); },
                              [&](std::int32_t) { return SettingValue(arguments.integer(name)); },
                              [&](std::uint32_t) { return SettingValue(arguments.unsignedInteger(name)); },
                              [&](double) { return SettingValue(arguments.number(name)); },
                              [&](const std::string&) {
                                  if (holdsControlCharacter(text()))
                                      throw UsageError(
                                          "{} cannot hold a line break, a tab or another control character: "
                                          "'{}'",
                                          name, quoteForMessage(text()));
                                  return SettingValue(text());
                              },
                          },
                          model);
    }

    /// Refuses a value outside `range`, whose ends `shown` gives as they are typed, in `unit`.
    void requireIn(SettingRange range, const SettingValue& value, const std::function<std::string(double)>& shown,
                   std::string_view unit = {}) const {
        if (!range.admits(value))
            throw UsageError("{} must be from {} to {}{}{}, not {}", name, shown(range.min), shown(range.max),
                             unit.empty() ? "" : " ", unit, quoteForMessage(text()));
    }

    /// Refuses a number beyond what a double holds as one outside `range`.
    void requireFinite(
        SettingRange range, std::string_view unit,
        const std::function<std::string(double)>& shown = [](double end) { return textOf(end); }) const {
        if (const auto huge = parseDecimal(text()); huge && std::isinf(*huge)) requireIn(range, *huge, shown, unit);
    }

    /// As `like` gives it, within `range`. A whole number that the type of `model` cannot hold lies outside the
    /// range too, which is then held to what the type holds.
    SettingValue within(const SettingValue& model, SettingRange range, std::string_view unit = {}) const {
        std::visit(
            [&]<class T>(const T&) {
                if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) requireFinite(range, unit);
                if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
                    const auto whole = parseInt64(text());
                    if (!whole || std::in_range<T>(*whole)) return;
                    using Limits = std::numeric_limits<T>;
                    range = {std::max(range.min, static_cast<double>(Limits::min())),
                             std::min(range.max, static_cast<double>(Limits::max()))};
                    requireIn(range, static_cast<double>(*whole), [](double end) { return textOf(end); });
                }
            },
            model);
        SettingValue value = like(model);
        requireIn(
            range, value, [](double end) { return textOf(end); }, unit);
        return value;
    }

    std::string name;
    Arguments arguments;
};

/// To thousandths, for the end of a range that is given in another unit than it is stored in.
std::string roundedText(double number) {
    std::string text = fmt::format("{:.3f}", number);
    while (text.ends_with('0')) text.pop_back();
    if (text.ends_with('.')) text.pop_back();
    return text;
}

void writeFile(const ExportFile& file, const std::vector<std::string>& lines) {
    file.write(fmt::to_string(fmt::join(lines, "")));
}

// Project settings

const ProjectSetting& projectSetting(std::string_view name) {
    if (const ProjectSetting* setting = findProjectSetting(name)) return *setting;
    if (findUserSetting(name)) throw UsageError("{} is a user setting: add --user", name);
    throw UsageError("there is no setting '{}'; {} shows them all", quoteForMessage(name),
                     commandToType("settings list"));
}

bool isLength(const ProjectSetting& setting) {
    return setting.shown == Shown::Length || setting.shown == Shown::Elevation || setting.shown == Shown::Coordinate ||
           setting.shown == Shown::Radius;
}

/// The decimals of an angle of a setting as it is shown and typed.
constexpr int kAngleDecimals = 10;

/// A tolerance may be finer than the project shows angles. The first four decimals stay: in DMS they are MMSS.
std::string angleText(double radians, QorvSvAngleUnit unit) {
    constexpr int kExtraDecimals = kAngleDecimals - 4;
    std::string text = formatAngleDmsText(radians, unit, kAngleDecimals, AngleForm::Packed);
    for (int dropped = 0; dropped < kExtraDecimals && text.ends_with('0'); ++dropped) text.pop_back();
    return text;
}

std::string valueText(const QorvSvProjectSettings& settings, const ProjectSetting& setting) {
    const SettingValue value = settings.getValue(setting);
    if (isLength(setting)) return textOf(settings.toDisplayLength(std::get<double>(value)));
    if (setting.shown == Shown::Angle) return angleText(std::get<double>(value), settings.getAngleUnit());
    return textOf(value);
}

/// The unit of a value, or what it stands for.
std::string meaningOf(const QorvSvProjectSettings& settings, const ProjectSetting& setting) {
    if (isLength(setting)) return std::string(Units(settings).lengthUnit());
    if (setting.shown == Shown::Angle) return meaningOf(settings, projectSetting("AngleUnit"));
    if (setting.shown == Shown::Zone && !settings.getZone().empty()) {
        if (const auto zone = getCoordSysService().getCoordSys(settings.getZone())) return zone->description();
    }
    const auto* choice =
        setting.choices ? setting.choices.nameOf(std::get<std::int32_t>(settings.getValue(setting))) : nullptr;
    return choice ? *choice : std::string();
}

std::string describe(const QorvSvProjectSettings& settings, const ProjectSetting& setting) {
    const std::string value = valueText(settings, setting);
    const std::string meaning = meaningOf(settings, setting);
    return fmt::format("{} is now {}{}", setting.name, value.empty() ? "empty" : value,
                       meaning.empty() ? "" : " (" + meaning + ")");
}

/// The words by which the other commands name the units, such as `project create --units` and `equipment`.
struct ShortName {
    std::string_view setting;
    std::int32_t value;
    std::string_view word;
};

constexpr ShortName kShortNames[] = {
    {"DistanceUnit", 1, "foot"}, {"DistanceUnit", 2, "metre"}, {"DistanceUnit", 3, "us-foot"},
    {"AngleUnit", 1, "DMS"},     {"AngleUnit", 3, "degrees"},
};

/// A display name such as "Degrees DMS (DDD.MMSS)" may also be typed without what it explains in brackets.
bool namesChoice(std::string_view typed, std::string_view setting, std::int32_t value, std::string_view name) {
    if (equalsNoCase(typed, name)) return true;
    if (const auto bracket = name.find(" (");
        bracket != std::string_view::npos && name.ends_with(')') && equalsNoCase(typed, name.substr(0, bracket)))
        return true;
    return std::ranges::any_of(kShortNames, [&](const ShortName& alias) {
        return alias.setting == setting && alias.value == value && equalsNoCase(typed, alias.word);
    });
}

/// The number of a choice, its display name, that name without what it explains in brackets and the words of the other
/// commands, as "1, DMS, Degrees DMS or Degrees DMS (DDD.MMSS)".
std::string wordsOfChoice(std::string_view setting, std::int32_t value, const std::string& name) {
    std::vector<std::string> words{std::to_string(value)};
    for (const ShortName& alias : kShortNames)
        if (alias.setting == setting && alias.value == value) words.emplace_back(alias.word);
    if (const auto bracket = name.find(" ("); bracket != std::string::npos && name.ends_with(')'))
        words.push_back(name.substr(0, bracket));
    words.push_back(name);
    const std::string last = words.back();
    words.pop_back();
    return fmt::format("{} or {}", fmt::join(words, ", "), last);
}

/// By its number, its display name or the word that other commands use for it.
std::int32_t typedChoice(const ProjectSetting::Choices& choices, const Typed& typed) {
    std::vector<std::string> offered;
    for (std::int32_t value = choices.first; const std::string* name = choices.nameOf(value); ++value) {
        if (typed.text() == std::to_string(value) || namesChoice(trim(typed.text()), typed.name, value, *name))
            return value;
        offered.push_back(wordsOfChoice(typed.name, value, *name));
    }
    throw UsageError("{} cannot be '{}'; choose from {} (names in any case)", typed.name, quoteForMessage(typed.text()),
                     fmt::join(offered, "; "));
}

/// Refuses a name that would lead out of the network's folder, where the file that `setting` names is written.
void checkFileName(const ProjectSetting& setting, std::string_view text) {
    if (!setting.admitsName(std::string(text)))
        throw UsageError("{} must be the name of a file in the network's folder, with no folder of its own, not '{}'",
                         setting.name, quoteForMessage(text));
}

/// `text`, which gives an end of `range` rounded to `decimals`, moved by one step of its last decimal toward the inside
/// where what it says would be refused when typed back, as `stored` reads it.
std::string insideText(std::string text, double end, SettingRange range, int decimals,
                       const std::function<double(double)>& stored) {
    const auto typed = parseDouble(text);
    if (!typed || range.admits(stored(*typed))) return text;
    const double inward = (end == range.min ? 1 : -1) * std::pow(10.0, -decimals);
    std::string moved = fmt::format("{:.{}f}", *typed + inward, decimals);
    while (moved.ends_with('0')) moved.pop_back();
    if (moved.ends_with('.')) moved.pop_back();
    return moved;
}

/// Checked against the range of the setting, which a message gives in the project's units.
SettingValue typedValue(const QorvSvProjectSettings& settings, const ProjectSetting& setting, const Typed& typed) {
    if (setting.choices) return typedChoice(setting.choices, typed);
    const Units units(settings);
    SettingValue value;
    std::function<std::string(double)> shown = [](double end) { return textOf(end); };
    std::string_view unit;
    if (isLength(setting)) {
        shown = [&](double end) {
            return insideText(roundedText(settings.toDisplayLength(end)), end, setting.range, 3,
                              [&](double typed) { return settings.toInternalLength(typed); });
        };
        unit = units.lengthUnit();
        typed.requireFinite(setting.range, unit, shown);
        value = units.length(typed.arguments, typed.name);
    } else if (setting.shown == Shown::Angle) {
        value = units.angle(typed.arguments, typed.name);
        shown = [&](double end) {
            return insideText(
                angleText(end, settings.getAngleUnit()), end, setting.range, kAngleDecimals,
                [&](double typed) { return typedAngleToRadians(typed, settings.getAngleUnit()).radians; });
        };
    } else {
        value = typed.within(settings.getValue(setting), setting.range);
        checkFileName(setting, typed.text());
        return value;
    }
    typed.requireIn(setting.range, value, shown, unit);
    return value;
}

/// Refuses what the zone would undo as soon as the project is opened again.
void checkValue(QorvSvProjectSettings& settings, const ProjectSetting& setting, const SettingValue& value) {
    if (setting.shown == Shown::Zone) return checkZone(std::get<std::string>(value));
    if ((setting.shown == Shown::Radius || setting.name == "DistanceUnit") && value != settings.getValue(setting) &&
        settings.getCoordinateSystem())
        throw Failure("the zone {} decides {}; to set it yourself, first set Zone to \"\"", settings.getZone(),
                      setting.name);
}

/// A length or an angle as the project shows values of its kind. A stored value in meters or radians rarely comes out
/// even in feet or degrees, and its last digits would look like damage; `get` and `export` give all of them.
std::string listedText(const QorvSvProjectSettings& settings, const ProjectSetting& setting) {
    const Units units(settings);
    const auto stored = [&] { return std::get<double>(settings.getValue(setting)); };
    switch (setting.shown) {
    case Shown::Length:
    case Shown::Radius: return units.formatLength(stored());
    case Shown::Elevation: return units.formatElevation(stored());
    case Shown::Coordinate: return units.formatCoordinate(stored());
    case Shown::Angle: return units.formatAngle(stored());
    default: return valueText(settings, setting);
    }
}

void listProjectSettings(Session& session, const Arguments& arguments) {
    const QorvSvProjectSettings& settings = *session.project().getSettings();
    Table table(session.console(), arguments, {"Name", "Value", "Meaning"});
    for (const ProjectSetting& setting : projectSettingTable())
        table.add({std::string(setting.name), listedText(settings, setting), meaningOf(settings, setting)});
    session.throwStorageFailure();
    table.print();
}

/// The settings by which the value of `setting` is typed, checked and told, besides itself. A zone imposes its unit
/// whatever the stored one is.
std::vector<std::string_view> settingsNeededBy(const ProjectSetting& setting) {
    if (setting.shown == Shown::Radius) return {"Zone", "DistanceUnit"};
    if (setting.name == "DistanceUnit") return {"Zone"};
    if (isLength(setting)) return {"DistanceUnit"};
    if (setting.shown == Shown::Angle) return {"AngleUnit"};
    return {};
}

void getProjectSetting(Session& session, const Arguments& arguments) {
    const ProjectSetting& setting = projectSetting(arguments.text("NAME"));
    std::vector<std::string_view> needed = settingsNeededBy(setting);
    needed.push_back(setting.name);
    session.keepUnreadableSettings(needed);
    const std::string value = valueText(*session.project().getSettings(), setting);
    session.throwStorageFailure();
    session.console().print("{}", value);
}

void setProjectSetting(Session& session, const Arguments& arguments) {
    const ProjectSetting& setting = projectSetting(arguments.text("NAME"));
    QorvSvProjectSettings& settings = *session.writableProject().getSettings();
    // Setting a value that cannot be read is how it is mended.
    session.keepUnreadableSettings(settingsNeededBy(setting));
    const SettingValue value = typedValue(settings, setting, Typed(setting.name, arguments.text("VALUE")));
    checkValue(settings, setting, value);

    const QorvSvDistanceUnit unitBefore = settings.getDistanceUnit();
    settings.setValue(setting, value);
    check(settings.save(), "save the settings");

    std::string outcome = describe(settings, setting);
    if (setting.shown == Shown::Zone && settings.getDistanceUnit() != unitBefore)
        outcome += "; " + describe(settings, projectSetting("DistanceUnit"));
    if (setting.name == "LoggingVerboseMode" && settings.getLoggingVerboseMode())
        outcome += ", until this run ends: set it at the top of a script";
    session.console().say("{}", outcome);
}

/// Refuses a text that another writer stored with a line break, which would end its line in a text form and start
/// another that the next import would take for a setting of its own.
void requireOneLine(std::string_view setting, std::string_view value) {
    if (holdsControlCharacter(value))
        throw Failure(
            "cannot export the settings: {} holds a line break, a tab or another control character ('{}'); "
            "set it again",
            setting, quoteForMessage(value));
}

void exportProjectSettings(Session& session, const Arguments& arguments) {
    const ExportFile output(session, arguments.text("FILE"));
    const QorvSvProjectSettings& settings = *session.project().getSettings();
    for (const ProjectSetting& setting : projectSettingTable()) {
        const SettingValue value = settings.getValue(setting);
        if (const auto* text = std::get_if<std::string>(&value); text && setting.textLine != 0)
            requireOneLine(setting.name, *text);
    }
    std::vector<std::string> lines;
    check(session.project().getSettings()->exportText(lines), "export the settings");
    writeFile(output, lines);
    session.console().say("Exported the project settings to {}", arguments.text("FILE"));
}

/// The text of a file of settings, which is UTF-8, or UTF-16LE with its byte-order mark; a UTF-8 mark is dropped too. A
/// line that is not UTF-8 is handed to `refuse` by its number and left empty, where a reader would otherwise guess what
/// its bytes mean.
template <class Refuse>
std::string settingsFileText(const std::string& file, Refuse&& refuse) {
    const std::optional<std::string> read = readFile(file);
    if (!read) throw readFailure(file);
    if (read->starts_with("\xFF\xFE") || isUtf8(*read)) return decodeText(*read);
    std::string_view bytes = *read;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::string text;
    std::size_t number = 0;
    for (const std::string_view line : splitLines(bytes)) {
        if (!isUtf8(line)) refuse(number + 1);
        text.append(isUtf8(line) ? line : std::string_view()).append("\n");
        ++number;
    }
    return text;
}

constexpr std::string_view kNotUtf8 = "the line is not UTF-8 text";

/// An import skips the lines it does not know, so any text at all would pass for a file of settings.
bool namesAProjectSetting(std::string_view text) {
    return std::ranges::any_of(splitLines(text), [](std::string_view line) {
        const std::string_view key = trim(line.substr(0, line.find_first_of("\t,")));
        return std::ranges::any_of(projectSettingTable(), [&](const ProjectSetting& setting) {
            return setting.textLine != 0 && equalsNoCase(setting.textKey(), key);
        });
    });
}

/// The reader passes over a key that it does not know, which is most often a slip of the hand.
void warnOfUnknownKeys(Session& session, const std::string& file, std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string_view line = lines[number - 1];
        const std::string_view key =
            trim(line.substr(0, line.find_first_of("\t,")), std::string(kWhiteSpace) + "\xEF\xBB\xBF");
        if (key.empty() || equalsNoCase(key, "SvUiSettingsType")) continue;
        const bool known = std::ranges::any_of(
            projectSettingTable(), [&](const ProjectSetting& setting) { return equalsNoCase(setting.textKey(), key); });
        if (!known)
            session.console().warn("unknown settings",
                                   fmt::format("{}, line {}: there is no setting {}; the line was passed over", file,
                                               number, quoteForMessage(key)));
    }
}

/// The setting whose line `line` is, if any.
const ProjectSetting* settingOfLine(std::string_view line) {
    const std::string_view key =
        trim(line.substr(0, line.find_first_of("\t,")), std::string(kWhiteSpace) + "\xEF\xBB\xBF");
    const auto settings = projectSettingTable();
    const auto found = std::ranges::find_if(settings, [&](const ProjectSetting& setting) {
        return setting.textLine != 0 && equalsNoCase(setting.textKey(), key);
    });
    return found == settings.end() ? nullptr : &*found;
}

/// The value of a line of a text form: its last part, or for a text all that follows the first tab.
std::string_view valueOfLine(const ProjectSetting& setting, std::string_view line) {
    if (std::holds_alternative<std::string ProjectSettingValues::*>(setting.member)) {
        const std::string_view rest = trimLeft(line);
        if (const auto tab = rest.find('\t'); tab != std::string_view::npos) return trim(rest.substr(tab));
    }
    const auto parts = splitWords(line, "\t,");
    return parts.size() > 1 ? trim(parts.back()) : std::string_view();
}

bool isDirectionLine(const ProjectSetting& setting) {
    return setting.member == SettingMember<ProjectSettingValues>(&ProjectSettingValues::azimuths);
}

/// The names by which the line of `setting` gives a choice, if it does.
const std::vector<std::string>* choiceNames(const ProjectSetting& setting) {
    if (isDirectionLine(setting)) return &getDirectionUnitDisplayNames();
    return setting.choices ? &setting.choices.names() : nullptr;
}

/// The unit in which a text form gives the value of `setting`; empty for a plain number.
std::string_view storedUnitOf(const ProjectSetting& setting) {
    if (isLength(setting)) return "m";
    return setting.shown == Shown::Angle ? "radians" : "";
}

/// What a line of a text form sets, checked as `settings set` checks what is typed, which throws what `set` would say.
/// Nothing for a choice or a text, which the import reads itself. The text form gives numbers in meters and radians.
std::optional<SettingValue> checkedValueOfLine(const ProjectSetting& setting, std::string_view line) {
    if (choiceNames(setting)) return std::nullopt;
    const SettingValue model = readSetting(ProjectSettingValues{}, setting.member);
    const std::string_view text = valueOfLine(setting, line);
    if (std::holds_alternative<std::string>(model)) {
        // What `set` refuses of a text: a control character, a zone that is not a usable grid, and a name that leads
        // out of the folder of its file.
        static_cast<void>(Typed(setting.name, text).like(model));
        if (setting.shown == Shown::Zone) checkZone(text);
        checkFileName(setting, text);
        return std::nullopt;
    }

    // An export writes a switch in the words of its language, which need not be those that `set` takes.
    if (std::holds_alternative<bool>(model) &&
        (text == getBooleanDisplayText(true) || text == getBooleanDisplayText(false)))
        return text == getBooleanDisplayText(true);
    return Typed(setting.name, text).within(model, setting.range, storedUnitOf(setting));
}

/// Why a line of a text form may not mean what it sets, if it may not: the reader takes the last of its fields, which
/// from a line of more than two, or one that a stray control character has joined to the next, may be another's.
/// A text takes all that follows the tab, which `set` checks itself.
std::optional<std::string> doubtOfLine(const ProjectSetting& setting, std::string_view line) {
    if (std::holds_alternative<std::string ProjectSettingValues::*>(setting.member)) return std::nullopt;
    const std::string taken =
        fmt::format("the value read is the last field, '{}'", quoteForMessage(valueOfLine(setting, line)));
    if (const auto control = findControlCharacter(line, "\t"))
        return fmt::format("it holds the control character {} at column {}; {}", control->shown, control->column,
                           taken);
    if (const std::size_t fields = splitWords(line, "\t,").size(); fields > 2)
        return fmt::format("it holds {} fields where a setting has two; {}", fields, taken);
    return std::nullopt;
}

/// Applies the lines of `text`, passing over each value that `settings set` refuses with a warning. A choice that is
/// not in its list sets what the text form gives it, which is told, and so is a line that may not mean what it sets.
void importLines(Session& session, QorvSvProjectSettings& settings, const std::string& file, std::string_view text) {
    std::size_t number = 0;
    for (const std::string_view line : splitLines(text)) {
        ++number;
        const ProjectSetting* setting = settingOfLine(line);
        if (!setting) continue;
        const auto warn = [&](std::string_view kind, const std::string& what) {
            session.console().warn(kind, fmt::format("{}, line {}: {}", file, number, what));
        };
        if (const std::optional<std::string> doubt = doubtOfLine(*setting, line)) warn("unclear settings", *doubt);
        try {
            if (const auto value = checkedValueOfLine(*setting, line)) {
                settings.setValue(*setting, *value);
                continue;
            }
        } catch (const Failure& refusal) {
            warn("refused settings", fmt::format("{}; the line was passed over", refusal.what()));
            continue;
        }
        check(settings.importText(std::vector<std::string>{std::string(line)}), "import " + file);

        const std::vector<std::string>* names = choiceNames(*setting);
        if (const std::string_view name = valueOfLine(*setting, line);
            names && std::ranges::find(*names, name) == names->end())
            warn("unknown choices",
                 fmt::format("{} has no choice named '{}'; {}",
                             isDirectionLine(*setting) ? setting->textKey() : std::string(setting->name),
                             quoteForMessage(name), describe(settings, *setting)));
    }
}

void importProjectSettings(Session& session, const Arguments& arguments) {
    const std::string file = existingFile(arguments.text("FILE")).string();
    QorvSvProjectSettings& settings = *session.writableProject().getSettings();
    // A text form holds lengths in meters and angles in radians, so it needs no other setting to be read.
    session.keepUnreadableSettings({});
    const std::string text = settingsFileText(file, [&](std::size_t number) {
        session.console().warn("refused settings",
                               fmt::format("{}, line {}: {}; the line was passed over", file, number, kNotUtf8));
    });

    // An import applies its lines one by one, so a trial run keeps a bad file from being half applied.
    QorvSvProjectSettings trial(nullptr);
    check(trial.importFromFile(file), "import " + file);
    if (!namesAProjectSetting(text))
        throw Failure("{} holds no project settings; {} writes such a file", file,
                      commandToType("settings export FILE"));

    importLines(session, settings, file, text);
    warnOfUnknownKeys(session, file, text);
    settings.updateCoordinateSystem();
    check(settings.save(), "save the settings");
    session.console().say("Imported the project settings from {}", file);
}

// User settings

const UserSetting& userSetting(std::string_view name) {
    if (const UserSetting* setting = findUserSetting(name)) return *setting;
    if (findProjectSetting(name)) throw UsageError("{} is a project setting: leave out --user", name);
    throw UsageError("there is no user setting '{}'; {} shows them all", quoteForMessage(name),
                     commandToType("settings --user list"));
}

void assign(const UserSetting& setting, std::string_view text) {
    QorvSvUserSettings& settings = userSettings();
    const Typed typed(setting.name, text);
    SettingValue value = typed.within(settings.getValue(setting), setting.range);
    // The profile is read from whatever folder the next command runs in.
    if (setting.name.ends_with("Path") && !text.empty())
        value = std::filesystem::absolute(text).lexically_normal().string();
    settings.setValue(setting, value);

    if (setting.name == "LoggingXslFile" && !text.empty() && settings.getLoggingXslFile() != text)
        throw Failure("there is no style sheet {}.xsl in {}", quoteForMessage(text), settings.getLoggingXslPath());
}

/// Saves all that `change` does to the user settings, or nothing.
void changeUserSettings(auto change) {
    QorvSvUserSettings& settings = userSettings();
    ScopeExit discard([&] { static_cast<void>(settings.load()); });
    change();
    if (const QorvSvStatus status = settings.save(); failed(status)) {
        // A value that the profile would not keep, such as a revision at its largest, is said; a failed write is not.
        if (isStorageFailureOfARefusedWrite())
            throw Failure("cannot write the user settings to {}: {}", Profile::file().string(), statusReason(status));
        throw Failure("cannot write the user settings to {}", Profile::file().string());
    }
    discard.dismiss();
}

void listUserSettings(Session& session, const Arguments& arguments) {
    const QorvSvUserSettings& settings = userSettings();
    Table table(session.console(), arguments, {"Name", "Value"});
    for (const UserSetting& setting : userSettingTable())
        table.add({std::string(setting.name), textOf(settings.getValue(setting))});
    table.print();
}

void getUserSetting(Session& session, const Arguments& arguments) {
    session.console().print("{}", textOf(userSettings().getValue(userSetting(arguments.text("NAME")))));
}

void setUserSetting(Session& session, const Arguments& arguments) {
    const UserSetting& setting = userSetting(arguments.text("NAME"));
    changeUserSettings([&] { assign(setting, arguments.text("VALUE")); });
    const std::string value = textOf(userSettings().getValue(setting));
    session.console().say("{} is now {}", setting.name, value.empty() ? "empty" : value);
}

void exportUserSettings(Session& session, const Arguments& arguments) {
    const ExportFile output(session, arguments.text("FILE"));
    std::vector<std::string> lines;
    for (const UserSetting& setting : userSettingTable()) {
        const std::string value = textOf(userSettings().getValue(setting));
        requireOneLine(setting.name, value);
        lines.push_back(fmt::format("{}\t{}\n", setting.name, value));
    }
    writeFile(output, lines);
    session.console().say("Exported the user settings to {}", arguments.text("FILE"));
}

void importUserSettings(Session& session, const Arguments& arguments) {
    const std::string& file = arguments.text("FILE");
    const std::string text = settingsFileText(existingFile(file).string(), [&](std::size_t number) {
        throw Failure("{}, line {}: {}", file, number, kNotUtf8);
    });

    changeUserSettings([&] {
        std::size_t number = 0;
        for (const std::string_view line : splitLines(text)) {
            ++number;
            if (trim(line).empty()) continue;
            const std::size_t tab = std::min(line.find('\t'), line.size());
            try {
                assign(userSetting(line.substr(0, tab)), trim(line.substr(tab)));
            } catch (const Failure& failure) {
                throw Failure("{}, line {}: {}", file, number, OwnText{failure.what()});
            }
        }
    });
    session.console().say("Imported the user settings from {}", file);
}

void runEither(Command& command, Command::Action forProject, Command::Action forUser) {
    command.flag("--user", "Your own settings, which hold for all projects")
        .run([=](Session& session, const Arguments& arguments) {
            (arguments.has("--user") ? forUser : forProject)(session, arguments);
        });
}

}  // namespace

void warnOfUnclearSettingsLines(Console& console, const std::filesystem::path& file) {
    const std::optional<std::string> text = readTextFile(file);
    if (!text) return;
    std::size_t number = 0;
    for (const std::string_view line : splitLines(*text)) {
        ++number;
        if (const ProjectSetting* setting = settingOfLine(line))
            if (const std::optional<std::string> doubt = doubtOfLine(*setting, line))
                console.warn("unclear settings", fmt::format("{}, line {}: {}", file.string(), number, *doubt));
    }
}

void addSettingsCommands(Command& root) {
    Command& group = root.command("settings", "Units, zone, corrections and tolerances; with --user, your preferences",
                                  "settings set AngleUnit Grads");
    const std::string nameHelp = "The setting, as 'settings list' names it";

    runEither(group.command("list", "List every setting with its value", "settings list").csvFlag(),
              listProjectSettings, listUserSettings);
    runEither(
        group.command("get", "Print the value of a setting", "settings get DistanceUnit").argument("NAME", nameHelp),
        getProjectSetting, getUserSetting);
    runEither(group.command("set", "Change a setting", "settings set Zone EPSG:32631")
                  .argument("NAME", nameHelp)
                  .argument("VALUE", "A number, true, false or a text; a choice by its number or its name"),
              setProjectSetting, setUserSetting);
    runEither(group.command("export", "Write the settings to a text file", "settings export office.SDB_SET")
                  .argument("FILE", "The file to write"),
              exportProjectSettings, exportUserSettings);
    runEither(group.command("import", "Take the settings from an exported file", "settings import office.SDB_SET")
                  .argument("FILE", "The file to read"),
              importProjectSettings, importUserSettings);
}

}  // namespace qorv::cli
