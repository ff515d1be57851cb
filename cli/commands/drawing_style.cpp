/*
 * Implements the commands that list, show, create, change and assign the styles of figures,
 * networks and markers. The KIND argument picks a row of one constant table, whose function
 * pointers reach the matching style class, so the handlers share nearly all their code. A handler
 * finds its style by name, opens it, and turns values and colours into text or back through paired
 * helpers. Commands that change something ask for a writable project before they touch the
 * drawing. Errors leave as exceptions: UsageError for badly typed arguments, Failure for what the
 * drawing cannot do.
 */
#include <algorithm>
#include <array>

#include "base/numbers.h"
#include "base/overloaded.h"
#include "cli/commands/commands.h"
#include "cli/drawing_objects.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/table.h"
#include "drawing/audit.h"
#include "drawing/layers.h"
#include "engineering/attribute_registry.h"
#include "engineering/engineering_entity.h"
#include "entities/figure/figure_style.h"
#include "entities/network/network_style.h"
#include "entities/survey_entity.h"
#include "entities/survey_record_link.h"
#include "land/marker_style.h"

namespace qorv::cli {
namespace {

// One row per style class. The three pointers hold static functions of that class, which lets the
// handlers work on a kind chosen at run time without a template or a switch.
struct StyleKind {
    std::string_view word;
    ObjectId (*collection)(Database&, IfMissing);
    ObjectId (*find)(std::string_view, Database&, IfMissing);
    ObjectId (*standard)(Database&, IfMissing);
    /// The drawing's setting that names the style of new entities; 0 for none.
    AttributeId setting;
};

// Style must offer four static functions with exactly these names and the signatures of the
// StyleKind pointers; a class that lacks one fails to compile here.
template <class Style>
constexpr StyleKind kindOf(std::string_view word, AttributeId setting = 0) {
    // The initialisers are positional, so their order must follow the fields of StyleKind. Find
    // and standard have different signatures, but collection and standard share one, and swapping
    // those two would still compile.
    return {word, Style::getStyleCollectionId, Style::getStyleId, Style::getDefaultStyleId, setting};
}

// Marker must stay last, because valueTyped takes kKinds.back() as the marker kind. The words
// "figure" and "network" must stay too, since applyStyle looks them up without testing for a miss.
constexpr std::array kKinds{
    kindOf<QorvDbSvFigureStyle>("figure", SvSettingsDefaultFigureStyle),
    kindOf<QorvDbSvNetworkStyle>("network", SvSettingsDefaultNetworkStyle),
    kindOf<MarkerStyle>("marker"),
};

// Indexed by the numeric value of ViewKind when a style is shown, and by position when --view is
// parsed, so the order must agree with that enumeration.
constexpr std::array<std::string_view, 4> kViewWords{"plan", "model", "profile", "section"};
// The position of a word is its colour number: red is 1, yellow 2, black 7. Both formatColor and
// colorTyped depend on this order.
constexpr std::array<std::string_view, 8> kColorWords{"entity", "red",  "yellow",  "green",
                                                      "cyan",   "blue", "magenta", "black"};
// A Lineweight counts hundredths of a millimetre, so 0.25 mm is held as 25.
constexpr double kLineweightsPerMillimetre = 100;

/// Names are typed in any case, with or without their blanks and hyphens.
bool matches(std::string_view name, std::string_view typed) {
    // Both sides are squeezed before they are compared, so a typed "sight-lines" and a part called
    // "Sight Lines" both become "sightlines" apart from case.
    const auto squeezed = [](std::string_view text) { return replaceAll(replaceAll(text, " ", ""), "-", ""); };
    return equalsNoCase(squeezed(name), squeezed(typed));
}

const StyleKind& kindTyped(const Arguments& arguments) {
    // The table words are lower case, so lowering the typed text is enough to accept "Figure" or
    // "FIGURE".
    const auto kind = std::ranges::find(kKinds, toLower(arguments.text("KIND")), &StyleKind::word);
    if (kind == kKinds.end()) throw UsageError("KIND must be figure, network or marker");
    return *kind;
}

/// The standard style is made when it is first asked for.
ObjectId findStyle(Database& drawing, const StyleKind& kind, std::string_view name, IfMissing standard) {
    // The fixed spelling of the standard name is passed on rather than the typed one, so typing
    // "STANDARD" cannot create a style in capitals. Other names are looked up with Fail whatever
    // the caller asks, so a mistyped name ends in the message below and not in a new style.
    const ObjectId style = equalsNoCase(name, kStandardStyleName) ? kind.find(kStandardStyleName, drawing, standard)
                                                                  : kind.find(name, drawing, IfMissing::Fail);
    if (!style)
        throw Failure("the drawing has no {} style {}; {} shows its styles", kind.word, name,
                      commandToType("drawing style list"));
    // Past the test above the id is never null, which is why callers open it or assign it without
    // testing again.
    return style;
}

// The returned object holds the style open for writing for as long as the caller keeps it. KIND is
// checked first, so a wrong word is refused before the project is asked to be writable.
Opened<QorvDbStyle> styleToChange(Session& session, const Arguments& arguments) {
    const StyleKind& kind = kindTyped(arguments);
    session.writableProject();
    return {findStyle(session.drawing(), kind, arguments.text("NAME"), IfMissing::Create), OpenMode::Write};
}

// Null means that the attribute is not a choice from a list. A null type info also ends here as
// null, because dynamic_cast passes null through.
const QorvAttributeTypeInfoEnum* enumerationOf(AttributeId id) {
    return dynamic_cast<const QorvAttributeTypeInfoEnum*>(findAttributeTypeInfo(id));
}

// The counterpart of valueTyped: setStyleValue uses it to report what was stored, and showStyle
// uses it for the Value column.
std::string formatValue(const QorvAttribute& attribute) {
    const auto integer = [&](std::int32_t value) {
        const QorvAttributeTypeInfoEnum* choices = enumerationOf(attribute.id);
        // A negative number becomes a very large index in this cast, so the single upper bound
        // below also catches it and the raw number is shown instead.
        const auto index = static_cast<std::size_t>(value);
        return choices && index < choices->valueNames().size() ? loadText(choices->valueNames()[index])
                                                               : std::to_string(value);
    };
    // The lambdas with a named type win over the generic last one when the type matches exactly.
    // Any other alternative of the variant falls to the generic lambda and shows as empty text, so
    // a new value type compiles but stays blank until it gets a lambda here.
    return std::visit(Overloaded{integer, [](double value) { return fmt::format("{}", value); },
                                 [](bool value) { return yesOrNo(value); },
                                 [](ObjectId style) { return style ? nameOf(style) : "none"; },
                                 [](const auto&) { return std::string(); }},
                      attribute.value);
}

/// A choice is typed as its name or as the first word of that.
std::int32_t choiceTyped(const QorvAttributeTypeInfoEnum& choices, std::string_view typed) {
    std::string offered;
    std::int32_t value = 0;
    for (const ResourceText& name : choices.valueNames()) {
        // The position in the list is the stored value. With the names "Circle" and "Square",
        // typing "square" misses the first, raises value to 1 and returns 1. If two names begin
        // with the same word, that word alone gives the earlier one.
        if (matches(name.wording, typed) || matches(splitWords(name.wording).front(), typed)) return value;
        // The post-increment does two jobs: it moves value on to the next name, and it leaves out
        // the comma before the first name offered.
        offered += fmt::format("{}'{}'", value++ > 0 ? ", " : "", name.wording);
    }
    throw UsageError("VALUE must be one of {}", offered);
}

AttributeValue valueTyped(AttributeId id, const Arguments& arguments, Database& drawing) {
    const std::string& text = arguments.text("VALUE");
    // Choices come before the switch, because their type info is what tells them from plain
    // integers. Without this, "circle" would reach the number parser at the end.
    if (const QorvAttributeTypeInfoEnum* choices = enumerationOf(id)) return choiceTyped(*choices, text);
    switch (typeOfAttribute(id)) {
    case AttributeType::Real: return arguments.number("VALUE");
    case AttributeType::Boolean: return arguments.boolean("VALUE");
    // A reference is resolved as a marker style, and "none" stores a null id, which formatValue
    // shows as "none" again. The standard marker style is created here if it is asked for and not
    // there yet.
    case AttributeType::Reference:
        return equalsNoCase(text, "none") ? ObjectId() : findStyle(drawing, kKinds.back(), text, IfMissing::Create);
    default: return arguments.integer("VALUE");
    }
}

std::string formatColor(Color color) {
    const auto index = static_cast<std::size_t>(color);
    // ByLayer has a word of its own and is tested before the table, as its number is no position
    // in the list of words.
    if (color == Color::ByLayer) return "layer";
    // Numbers beyond the named ones are shown as they are: 3 gives "green", 9 gives "9".
    return index < kColorWords.size() ? std::string(kColorWords[index]) : std::to_string(index);
}

Color colorTyped(std::string_view text) {
    if (equalsNoCase(text, "layer")) return Color::ByLayer;
    const auto word = std::ranges::find(kColorWords, toLower(text));
    // The distance from the start of the list is the colour number, so "green" and "3" give the
    // same Color.
    if (word != kColorWords.end()) return static_cast<Color>(word - kColorWords.begin());
    // Parsing into eight bits bounds the number at 255, the highest one that the message offers.
    if (const auto index = parseInteger<std::uint8_t>(text)) return static_cast<Color>(*index);
    throw UsageError("'{}' is no colour; give red, yellow, green, cyan, blue, magenta, black, layer or 1 to 255",
                     quoteForMessage(text));
}

void listStyles(Session& session, const Arguments& arguments) {
    Database& drawing = requireDrawing(session);
    Table table(session.console(), arguments, {"Kind", "Name", "Default"});
    for (const StyleKind& kind : kKinds) {
        // This is the style that new entities of the kind get, which need not be the one named
        // Standard. Fail is passed here and below so that listing asks for nothing to be created.
        const ObjectId standard = kind.standard(drawing, IfMissing::Fail);
        for (const ObjectId id : drawing.childrenOf(kind.collection(drawing, IfMissing::Fail))) {
            table.add({std::string(kind.word), nameOf(id), id == standard ? "yes" : ""});
        }
    }
    table.print();
}

void showStyle(Session& session, const Arguments& arguments) {
    const StyleKind& kind = kindTyped(arguments);
    // Opened for reading and with Fail, so showing a standard style that has not been made yet
    // reports it as missing instead of creating it.
    const auto style =
        QorvDbStyle::open(findStyle(requireDrawing(session), kind, arguments.text("NAME"), IfMissing::Fail));
    Table settings(session.console(), arguments, {"Setting", "Value"});
    for (const QorvAttribute& attribute : style->getAttributes(style->getAttributeIds())) {
        const AttributeInfo* info = findAttribute(attribute.id);
        // An attribute without a description, or one marked as not shown, is passed over without a
        // word.
        if (info && info->shown) settings.add({info->displayName, formatValue(attribute)});
    }
    settings.print();
    // A style without parts gets no second table, not even its headings.
    if (style->components().empty()) return;

    session.console().print("");
    Table parts(session.console(), arguments, {"Part", "View", "Shown", "Colour", "Layer", "Weight"});
    // The key is a pair of view and part number, so one part has a row for each view in which the
    // style describes it.
    for (const auto& [key, part] : style->components()) {
        const auto view = static_cast<std::size_t>(key.first);
        const int weight = static_cast<int>(part.lineweight);
        // An unknown view leaves its cell blank rather than reading beyond the words. A weight of
        // zero or below is blank too, as it is no width in millimetres; 25 is shown as 0.25.
        parts.add({style->componentName(key.second), std::string(view < kViewWords.size() ? kViewWords[view] : ""),
                   yesOrNo(part.visible), formatColor(part.color), part.layer,
                   weight > 0 ? fmt::format("{:.2f}", weight / kLineweightsPerMillimetre) : ""});
    }
    parts.print();
}

void createStyle(Session& session, const Arguments& arguments) {
    const StyleKind& kind = kindTyped(arguments);
    // The trimmed view points into text owned by the arguments, which outlive this call.
    const std::string_view name = trim(arguments.text("NAME"));
    session.writableProject();
    Database& drawing = session.drawing();
    // The first lookup uses Fail, so it can tell an existing style from a new one. The second uses
    // Create and makes the style; asking with Create straight away would hide a duplicate name.
    if (kind.find(name, drawing, IfMissing::Fail))
        throw Failure("the drawing already has a {} style {}", kind.word, name);
    if (!kind.find(name, drawing, IfMissing::Create)) throw Failure("cannot make a {} style '{}'", kind.word, name);
    session.console().say("Created {} style {}", kind.word, name);
}

void setStyleValue(Session& session, const Arguments& arguments) {
    // The style stays open for writing until the function ends, over both the trial audit and the
    // change.
    const auto style = styleToChange(session, arguments);
    const std::string& typed = arguments.text("SETTING");
    for (const AttributeId id : style->getAttributeIds()) {
        const AttributeInfo* info = findAttribute(id);
        // A setting can be typed by its displayed name or by its internal one. The first match
        // ends the command, so leaving the loop means that nothing matched.
        if (!info || !(matches(info->displayName, typed) || matches(info->name, typed))) continue;
        QorvAttribute attribute{id, valueTyped(id, arguments, session.drawing())};
        AuditInfo trial;
        // The style judges the value before it is stored, so a refused value leaves the style as
        // it was. Both the status and the error count are tested, since either can report a
        // problem.
        if (style->auditAttribute(trial, attribute) != DrawingStatus::Ok || trial.errorsFound > 0)
            throw Failure("cannot set {} to {}: {}", info->displayName, arguments.text("VALUE"),
                          trial.lines.at(0).problem);
        style->setAttribute(attribute);
        return session.console().say("Set {} of {} to {}", info->displayName, style->name(), formatValue(attribute));
    }
    throw Failure("the style has no setting '{}'; {} lists its settings", typed,
                  commandToType("drawing style show {} {}", arguments.text("KIND"), arguments.text("NAME")));
}

// Changes just the properties whose options were given; the others keep the values that part came
// with. It works on the caller's copy, so an exception halfway leaves the style untouched.
void applyPartOptions(DisplayProperties& part, const Arguments& arguments) {
    constexpr double kWidestLine = 5;
    // When neither flag is given, the visibility stays as it is.
    if (const auto flag = arguments.oneOf({"--show", "--hide"})) part.visible = flag == "--show";
    if (arguments.has("--color")) part.color = colorTyped(arguments.text("--color"));
    if (arguments.has("--layer")) part.layer = arguments.text("--layer");
    if (!arguments.has("--weight")) return;
    const double weight = arguments.number("--weight");
    if (weight < 0 || weight > kWidestLine) throw UsageError("--weight must be from 0 to {} mm", kWidestLine);
    // Rounding matters because decimal fractions are inexact in binary: 0.29 times 100 comes out
    // just below 29 and would be cut to 28 by a plain cast. The range check above keeps the result
    // within 0 to 500.
    part.lineweight = static_cast<Lineweight>(std::lround(weight * kLineweightsPerMillimetre));
}

void changeStylePart(Session& session, const Arguments& arguments) {
    using enum ViewKind;
    const auto view = arguments.choice<ViewKind>(
        "--view", {{kViewWords[0], Plan}, {kViewWords[1], Model}, {kViewWords[2], Profile}, {kViewWords[3], Section}});
    const auto style = styleToChange(session, arguments);
    // The binding copies the key and the part, so the edits below reach the style through
    // setComponent and not through the loop. The function returns right after that call and never
    // continues the loop over a changed collection.
    for (auto [key, part] : style->components()) {
        const std::string name = style->componentName(key.second);
        if (key.first != view || !matches(name, arguments.text("PART"))) continue;
        applyPartOptions(part, arguments);
        // The layer is made before the part refers to it, so a new name given with --layer exists
        // in the drawing by the time the style uses it.
        findOrCreateLayer(session.drawing(), part.layer);
        style->setComponent(key.second, view, part);
        return session.console().say("Changed {} of {}", name, style->name());
    }
    throw Failure("the style has no part '{}' in that view; {} lists its parts", arguments.text("PART"),
                  commandToType("drawing style show {} {}", arguments.text("KIND"), arguments.text("NAME")));
}

void makeDefaultStyle(Session& session, const Arguments& arguments) {
    const auto style = styleToChange(session, arguments);
    const StyleKind& kind = kindTyped(arguments);
    // The owner of a style is the collection of its kind, and the collection is where the default
    // is recorded.
    setDefaultStyleId(style->ownerId(), style.id());
    // Figures and networks have their default in the survey settings as well, and the two must
    // agree. The marker row has setting 0 and skips this.
    if (kind.setting != 0) {
        QorvDbTreeNode::open(getSurveySettingsId(&session.drawing(), IfMissing::Create), OpenMode::Write)
            ->setAttribute({kind.setting, style.id()});
    }
    session.console().say("{} is now the default {} style", style->name(), kind.word);
}

void applyStyle(Session& session, const Arguments& arguments) {
    session.writableProject();
    Database& drawing = requireDrawing(session);
    const auto entity = QorvDbEntity::open(findEntity(drawing, arguments.text("ENTITY")), OpenMode::Write);
    // A cast across to a second base class: entities that do not implement SurveyRecordLink give
    // null and are refused.
    const auto* link = dynamic_cast<const SurveyRecordLink*>(entity.get());
    if (!link) throw Failure("only figures and networks take a style");
    // The kind follows from the entity, which is why this command has no KIND argument. Whatever
    // is not a figure is taken as a network.
    const std::string_view word = link->entityKind() == SurveyEntityKind::Figure ? "figure" : "network";
    const ObjectId style = findStyle(drawing, *std::ranges::find(kKinds, word, &StyleKind::word),
                                     arguments.text("NAME"), IfMissing::Create);
    if (const DrawingStatus status = entity->setStyleId(style); status != DrawingStatus::Ok)
        throw Failure("cannot change the style: {}", describe(status));
    session.console().say("{} now has the style {}", describeObject(entity.id()), nameOf(style));
}

// Adds the two positional arguments shared by most of the commands, and returns the command for
// chaining.
Command& withStyle(Command& command) {
    return command.argument("KIND", "figure, network or marker").argument("NAME", "The style");
}

}  // namespace

// Positional arguments are read in the order they are added, so withStyle wraps the command before
// SETTING, VALUE or PART follow. In "set marker Standard shape circle", marker is KIND, Standard
// is NAME, shape is SETTING and circle is VALUE.
void addDrawingStyleCommands(Command& drawing) {
    Command& group = drawing.group("style", "How figures, networks and markers are drawn", "drawing style list");
    group.command("list", "List the drawing's styles", "drawing style list").csvFlag().run(listStyles);
    withStyle(group.command("show", "Show a style's settings and parts", "drawing style show network Standard"))
        .run(showStyle);
    withStyle(group.command("create", "Make a style with the standard values", "drawing style create figure Kerb"))
        .run(createStyle);
    withStyle(group.command("set", "Change a setting of a style", "drawing style set marker Standard shape circle"))
        .argument("SETTING", "As 'show' names it")
        .argument("VALUE", "A number in the drawing's unit, yes or no, a choice, or a marker style")
        .run(setStyleValue);
    withStyle(group.command("part", "Change how a style shows one part",
                            "drawing style part network Standard sight-lines --hide"))
        .argument("PART", "As 'show' names it")
        .option("--view", "VIEW", "plan (the default), model, profile or section")
        .flag("--show", "Draw the part")
        .flag("--hide", "Do not")
        .option("--color", "COLOR", "red, yellow, green, cyan, blue, magenta, black, layer, or 1 to 255")
        .option("--layer", "NAME", "Its layer; 0 for that of the entity")
        .option("--weight", "MM", "The width of its lines")
        .run(changeStylePart);
    withStyle(
        group.command("default", "Make a style the one that new entities get", "drawing style default figure Kerb"))
        .run(makeDefaultStyle);
    group.command("apply", "Give an entity another style", "drawing style apply Control MAIN")
        .argument("NAME", "The style")
        .argument("ENTITY", "The name of a figure or a network, or a handle")
        .run(applyStyle);
}

}  // namespace qorv::cli
