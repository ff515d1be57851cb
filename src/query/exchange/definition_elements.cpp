/*
 * Turns property definitions into XML elements and back. The collection functions walk a list
 * element and hand each definition element to the single-definition functions, which copy between
 * attributes and a `Definition`. A definition that cannot be read is left out, and one that cannot
 * be written is not counted. Reading puts a failure to the context's handler if that is of the
 * extended-properties kind, and otherwise relies on `attempt`. The attribute names in
 * `readDefinition` and in `write` have to stay in step.
 */
#include "query/exchange/definition_elements.h"

#include "query/exchange/definition_exchange.h"
#include "texts/queries.h"

namespace qorv {
namespace {

using SvDx::DxContext;
using SvDx::Severity;
using enum SvDx::Presence;
using Collection = QorvSvDxExtendedPropertiesCollection;
using Definition = QorvDbSvAttributeDefinition;

/// Files have always spelt it so.
constexpr std::string_view kDescription = "Descripiton";

// Accepts exactly one `Choices` list: `child` gives nothing for several, so two lists read as no
// choices.
std::vector<std::string> readChoices(const DxContext& context) {
    std::vector<std::string> choices;
    if (const std::optional<DxContext> list = context.child("Choices")) {
        // A choice without `Text` is kept as an empty string, because `writeChoices` leaves the
        // attribute out for an empty choice. Thus "A", "", "B" comes back as three choices in the
        // same places.
        for (const DxContext& choice : list->children("Choice"))
            choices.push_back(choice.attributeText("Text", Optional).value_or(""));
    }
    return choices;
}

void writeChoices(const DxContext& context, const std::vector<std::string>& choices) {
    if (choices.empty()) return;
    const DxContext list = context.createChild("Choices");
    for (const std::string& choice : choices)
        list.attempt(Severity::Error, [&] { list.createChild("Choice").setAttributeText("Text", choice, Optional); });
}

Definition readDefinition(const DxContext& context) {
    const auto text = [&](std::string_view name) { return context.attributeText(name, Optional).value_or(""); };
    const CollectionKey key{context.attributeCode<QorvSvSdxObjectKind>("Feature"),
                            context.attributeCode<SdxSubKind>("Source"), text("Named_Collection")};
    // The code need not be one that `PropertyType` names; `applyDefinition` checks the type on
    // import.
    const auto type = context.attributeCode<PropertyType>("Value_Type");
    const std::string xmlName = *context.attributeText("Xml_Name", Required);
    PropertyDetails details{.displayName = text("Display_Name"),
                            .description = text(kDescription),
                            .required = context.attributeBool("Required", Optional).value_or(false),
                            .displayed = context.attributeBool("Displayed", Optional).value_or(false)};
    if (type == PropertyType::Text) details.choices = readChoices(context);
    // Checked last, so a missing or malformed attribute is reported as itself before the key as a
    // whole is judged.
    if (!key.isValid()) {
        context.raiseError(context.name(), SvDx::DxError::ContentInvalid, 0,
                           format(Text::DefinitionElementInvalid, context.describe()));
    }
    // The id 0 is a placeholder. `applyDefinition` puts in the project's own id when it finds the
    // property there.
    return Definition(key, 0, type, xmlName, std::move(details));
}

}  // namespace

bool QorvSvDxExtendedPropertyDef::read(const DxContext& context, Definition& definition) {
    context.expectName(kElementName);
    auto* handler = dynamic_cast<QorvSvDxExtendedPropertiesEventHandler*>(context.getEventHandler());
    if (!handler) return context.attempt(Severity::Warning, [&] { definition = readDefinition(context); });
    // A definition that does not read costs an import of definitions that definition alone.
    try {
        // `readDefinition` throws before the assignment, so a failure leaves `definition` as it
        // was.
        definition = readDefinition(context);
        return true;
    } catch (SvDx::DxException problem) {
        // Problems such as a missing attribute are raised without a message. The element with its
        // attributes is put in, so that the user can tell which definition is meant.
        if (problem.message.empty()) problem.message = format(Text::DefinitionElementInvalid, context.describe());
        SvDx::unlessCancelled(handler->onDefinitionUnreadable(problem));
        return false;
    }
}

bool QorvSvDxExtendedPropertyDef::write(const DxContext& context, const Definition& definition) {
    context.expectName(kElementName);
    // Both codes and the type throw when 16 bits cannot hold them, and a blank `Xml_Name` throws
    // as well. `Collection::write` counts a definition only when this returns true.
    return context.attempt(Severity::Error, [&] {
        context.setAttributeCode("Feature", definition.kind());
        context.setAttributeCode("Source", definition.subKind());
        context.setAttributeText("Named_Collection", definition.key().name(), Optional);
        context.setAttributeCode("Value_Type", definition.valueType());
        context.setAttributeText("Xml_Name", definition.xmlName(), Required);
        context.setAttributeText("Display_Name", definition.getDisplayName(), Optional);
        context.setAttributeText(kDescription, definition.description(), Optional);
        context.setAttributeBool("Required", definition.isRequired());
        context.setAttributeBool("Displayed", definition.isDisplayed());
        // Mirrors `readDefinition`: choices on a property of another type are neither written nor
        // read.
        if (definition.valueType() == PropertyType::Text) writeChoices(context, definition.choices());
    });
}

std::size_t Collection::read(const DxContext& context, QorvSvAttributeDefinitions& definitions) {
    context.expectName(kElementName);
    // Comes after the name check, so a wrong element throws with the caller's list still intact.
    definitions.clear();
    const std::vector<DxContext> elements = context.children(QorvSvDxExtendedPropertyDef::kElementName);
    // Beside the whole document, a list grown by doubling would for a moment hold half as much again.
    definitions.reserve(elements.size());
    for (const DxContext& element : elements) {
        Definition definition;
        if (QorvSvDxExtendedPropertyDef::read(element, definition)) definitions.push_back(std::move(definition));
    }
    return definitions.size();
}

std::size_t Collection::write(const DxContext& context, const QorvSvAttributeDefinitions& definitions) {
    context.expectName(kElementName);
    std::size_t written = 0;
    for (const Definition& definition : definitions) {
        const DxContext element = context.createChild(QorvSvDxExtendedPropertyDef::kElementName);
        // The element has to exist before its attributes can be set, so it is created first and
        // counted only on success.
        if (QorvSvDxExtendedPropertyDef::write(element, definition)) ++written;
    }
    return written;
}

bool Collection::readVersion(const DxContext& context, PackageVersion& version) {
    context.expectName(kElementName);
    return PackageVersion::readUnderstood(context, version);
}

bool Collection::writeVersion(const DxContext& context, PackageVersion version) {
    context.expectName(kElementName);
    return version.writeReported(context);
}

}  // namespace qorv
