/*
 * Turns a schema into tab-separated lines and applies such lines to a schema. Writing goes through
 * the registry's collections and formats a line for a changed collection name and one for each
 * definition of a valid type. Applying splits a line into fields, parses them into a definition or
 * a message, and then adds or changes that definition in the schema. The two directions mirror
 * each other, so a change to the quoting, the empty field or the column order has to be made in
 * both. `checkCarriedAsText` tells beforehand which texts would not survive the trip.
 */
#include "surveytree/definitions_text.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "app/checks.h"
#include "base/control_characters.h"
#include "base/numbers.h"
#include "base/text.h"
#include "surveytree/key_registry.h"
#include "surveytree/schema.h"

namespace qorv {
namespace {

using Definition = QorvDbSvAttributeDefinition;

// Column positions in a line. `FirstChoice`, 7, is also the fewest fields a line may have; a text
// property's choices start there.
enum Field : std::size_t { KeyId, TypeCode, Name, DisplayName, Description, Required, Displayed, FirstChoice };

// Stands for a blank text. Tabs in a row count as one separator, so a field left empty would
// vanish and shift those after it.
constexpr std::string_view kEmptyField = ".";
constexpr char kComment = '!';
constexpr char kQuote = '"';

/// A tab or a line end inside a text would shift the fields after it.
std::string withoutSeparators(std::string_view text) {
    std::string field(text);
    std::ranges::replace_if(
        field, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return field;
}

std::string asField(std::string_view text) {
    return withoutSeparators(trim(text).empty() ? kEmptyField : trim(text));
}

/// A description that holds a tab, or would read as none or as quoted, is written in quotes.
bool needsQuotes(std::string_view description) {
    return description == kEmptyField || description.starts_with(kQuote) || description.find('\t') != description.npos;
}

/// Quotes would end at a quote within.
bool isQuotable(std::string_view description) {
    return description.find(kQuote) == description.npos;
}

// A description that needs quotes but holds one itself goes out unquoted, with its tabs turned
// into spaces; `checkCarriedAsText` reports such a text.
std::string descriptionField(std::string_view text) {
    const std::string_view description = trim(text);
    if (needsQuotes(description) && isQuotable(description)) return fmt::format("{0}{1}{0}", kQuote, description);
    return asField(description);
}

/// Runs of tabs separate the fields, except within a description that begins with a quote, which runs to the next.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = line.find_first_not_of('\t'); start != line.npos;
         start = line.find_first_not_of('\t', start)) {
        const std::size_t text = line.find_first_not_of(' ', start);
        // Only the fifth field, index 4, can be quoted, and spaces may stand before the quote. The
        // search for the ending tab then starts at the closing quote, so tabs between the quotes
        // stay in the field. Without a closing quote the field ends at the next tab.
        const bool quoted = fields.size() == Description && text != line.npos && line[text] == kQuote;
        const std::size_t close = quoted ? line.find(kQuote, text + 1) : line.npos;
        const std::size_t end = line.find('\t', close == line.npos ? start : close);
        // After the last tab `end` is `npos`; `substr` then stops at the end of the line, and so
        // does the loop.
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

std::string formatLine(CollectionKeyId keyId, std::int32_t typeCode, std::string_view name,
                       const PropertyDetails& details) {
    std::string line =
        fmt::format("{}\t{}\t{}\t{}\t{}\t{:d}\t{:d}", keyId, typeCode, asField(name), asField(details.displayName),
                    descriptionField(details.description), details.required, details.displayed);
    for (const std::string& choice : details.choices) line += '\t' + withoutSeparators(choice);
    return line + '\n';
}

std::string formatDefinition(CollectionKeyId keyId, const Definition& definition) {
    PropertyDetails details = definition.details();
    // A display name equal to the name is written as the empty field, which `parseLine` turns back
    // into the name.
    if (trim(details.displayName) == trim(definition.xmlName())) details.displayName.clear();
    if (definition.valueType() != PropertyType::Text) details.choices.clear();
    return formatLine(keyId, lookupTypeMapKey(definition.valueType()), definition.xmlName(), details);
}

std::string_view readDescription(std::string_view field) {
    if (field == kEmptyField) return {};
    // In `"abc"` the second quote is at 4, so the 3 characters from 1 on are taken, and whatever
    // follows that quote is dropped. Without a second quote the rest of the field is taken.
    return field.starts_with(kQuote) ? field.substr(1, field.find(kQuote, 1) - 1) : field;
}

/// What a line says, or the message that rejects it. A collection's display name comes as a definition without a type.
std::variant<Definition, ResourceText> parseLine(std::span<const std::string_view> fields) {
    // The count comes first, because the checks below index the fields by column.
    if (fields.size() < FirstChoice) return Text::DefinitionTooShort;
    if (!isNumericText(fields[KeyId])) return Text::DefinitionBadCollection;
    if (!isNumericText(fields[TypeCode])) return Text::DefinitionBadType;
    if (!isNumericText(fields[Required])) return Text::DefinitionBadRequired;
    if (!isNumericText(fields[Displayed])) return Text::DefinitionBadDisplayed;

    const CollectionKey key = collectionKeyForId(leadingInteger(fields[KeyId]));
    if (!key.isValid()) return Text::DefinitionBadCollection;

    const std::string name(trim(fields[Name]));
    const std::string_view displayName = trim(fields[DisplayName]);
    PropertyDetails details{.displayName = std::string(displayName == kEmptyField ? name : displayName),
                            .description = std::string(readDescription(trim(fields[Description])))};
    const std::int32_t typeCode = leadingInteger(fields[TypeCode]);
    // This returns before the range checks: on such a line the required and displayed columns must
    // be numeric, but their values are ignored.
    if (typeCode == kCollectionDisplayNameCode) return Definition(key, 0, PropertyType::None, name, details);

    const PropertyType type = lookupTypeMapValue(typeCode);
    const std::int32_t required = leadingInteger(fields[Required]);
    const std::int32_t displayed = leadingInteger(fields[Displayed]);
    if (type == PropertyType::None) return Text::DefinitionBadType;
    if (required != 0 && required != 1) return Text::DefinitionBadRequired;
    if (displayed != 0 && displayed != 1) return Text::DefinitionBadDisplayed;

    details.required = required == 1;
    details.displayed = displayed == 1;
    if (type == PropertyType::Text) details.choices.assign(fields.begin() + FirstChoice, fields.end());
    // The id is 0 at this point; `apply` puts in the stored one when it changes an existing
    // definition.
    return Definition(key, 0, type, name, details);
}

/// Applies one line. `status` changes when a definition is added or changed; the result is the line's fault, if any.
std::optional<ResourceText> apply(QorvDbSvSdxSchema& schema, Definition wanted, QorvSvStatus& status) {
    if (wanted.valueType() == PropertyType::None) {
        schema.setCollectionDisplayName(wanted.key(), wanted.details().displayName);
        return std::nullopt;
    }

    const Definition* stored = schema.getAttributeDefinition(wanted.key(), wanted.xmlName());
    if (stored && stored->valueType() == wanted.valueType()) {
        // With the stored id taken over, the comparison shows only differences in content. A line
        // that repeats what is stored changes neither the schema nor `status`.
        wanted.setAttributeIdOnce(stored->attributeId());
        if (wanted != *stored) status = schema.updateAttributeDefinition(wanted);
        return std::nullopt;
    }
    // A type is not changed in place: the definition is deleted and added again under the same key
    // and name. One that is in use stays as it was, and the line is rejected.
    if (stored && schema.deleteAttributeDefinition(stored->attributeId()) == QorvSvStatus::DefinitionInUse) {
        return Text::DefinitionTypeInUse;
    }
    AttributeId id = 0;
    status = schema.addAttributeDefinition(id, wanted.key(), wanted.valueType(), wanted.xmlName(), wanted.details());
    // Only a blank name is refused this late, and the status of a later line would hide that.
    if (status == QorvSvStatus::DefinitionInvalid) return Text::DefinitionTooShort;
    return std::nullopt;
}

}  // namespace

QorvSvStatus checkCarriedAsText(std::string_view xmlName, const PropertyDetails& details) {
    if (findControlCharacter(xmlName)) return QorvSvStatus::DefinitionNameInvalid;
    // Trimmed as in `descriptionField`, so that the text judged is the text written. `say "hi"`
    // passes, as it holds no tab and does not begin with a quote; with a tab inside it would need
    // quotes and fail.
    const std::string_view description = trim(details.description);
    const bool descriptionCarried =
        !findControlCharacter(description, "\t") && (!needsQuotes(description) || isQuotable(description));
    const bool carried = descriptionCarried && !findControlCharacter(details.displayName) &&
                         std::ranges::none_of(details.choices, [](const std::string& choice) {
                             return findControlCharacter(choice).has_value();
                         });
    return carried ? QorvSvStatus::Ok : QorvSvStatus::DefinitionTextInvalid;
}

std::vector<std::string> writeDefinitionLines(const QorvDbSvSdxSchema& schema) {
    std::vector<std::string> lines;
    for (const CollectionKeyId keyId : allCollectionKeyIds()) {
        const CollectionKey key = collectionKeyForId(keyId);
        // The collection's own line is written only when its display name differs from the key's
        // name, and it comes before the definitions.
        if (const auto name = schema.getCollectionDisplayName(key); name && trim(*name) != key.name()) {
            lines.push_back(formatLine(keyId, kCollectionDisplayNameCode, {}, {.displayName = *name}));
        }
        for (const Definition& definition : schema.getAttributeDefinitions(key)) {
            if (isValid(definition.valueType())) lines.push_back(formatDefinition(keyId, definition));
        }
    }
    return lines;
}

QorvSvStatus applyDefinitionLines(QorvDbSvSdxSchema& schema, std::span<const std::string> lines,
                                  std::vector<std::string>& messages) {
    QorvSvStatus status = QorvSvStatus::Ok;
    std::size_t number = 0;
    for (const std::string_view line : lines) {
        // Skipped lines count too, so the number in a message is the line's place in the input,
        // from 1.
        ++number;
        const std::vector<std::string_view> fields = splitFields(line);
        // Blank lines and comments are passed over before the control character check, so they add
        // no message.
        if (fields.empty() || fields.front().starts_with(kComment) || fields.front().starts_with(kQuote)) continue;
        // A NUL would cut a name short for a C reader, and an escape would steer the terminal that shows it.
        if (const auto control = findControlCharacter(line, "\t")) {
            messages.push_back(
                formatWording(Text::DefinitionHoldsControl.wording, number, control->column, control->shown));
            continue;
        }

        const auto parsed = parseLine(fields);
        const Definition* definition = std::get_if<Definition>(&parsed);
        // A line takes effect at once: later lines see what earlier ones stored, and a rejected
        // line undoes none of them.
        const auto fault = definition ? apply(schema, *definition, status) : std::get<ResourceText>(parsed);
        if (fault) messages.push_back(formatWording(fault->wording, number));
    }
    return status;
}

}  // namespace qorv
