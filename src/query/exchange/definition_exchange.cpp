/*
 * Moves property definitions between a project and package files. An export collects the
 * definitions by id, then writes headers, version and collection. An import reads the whole file
 * into a list and then applies the list in one transaction. Both run inside `Handler::run`, which
 * resets the counters and turns exceptions into a status. The handler is the shared state: its
 * answers choose what happens to a definition, and its counters record the outcome. A cancelling
 * answer travels up as a thrown `Action`.
 */
#include "query/exchange/definition_exchange.h"

#include "app/services.h"
#include "base/messages.h"
#include "base/text.h"
#include "project/project.h"
#include "query/exchange/definition_elements.h"
#include "surveytree/key_registry.h"
#include "surveytree/object_pointers.h"
#include "texts/queries.h"

namespace qorv {
namespace {

using SvDx::Action;
using SvDx::DxContext;
using SvDx::Severity;
using SvDx::unlessCancelled;
using Collection = QorvSvDxExtendedPropertiesCollection;
using Definition = QorvDbSvAttributeDefinition;
using Document = QorvSvDxExtendedPropertiesDocument;
using Handler = QorvSvDxExtendedPropertiesEventHandler;

/// A file cannot tell a missing display name from one that equals the xml name.
Definition withDisplayName(Definition definition) {
    // Makes the fallback explicit: `getDisplayName` supplies the name that stands in for a missing
    // one, and this stores it.
    definition.setDisplayName(definition.getDisplayName());
    return definition;
}

// Takes the definition by value because it may replace the id. Unless a cancelling answer throws
// first, each path ends in one counter of the handler.
void applyDefinition(QorvSvProject& project, QorvDbSvSdxSchema& schema, Definition imported, Handler& handler) {
    const auto count = [&](QorvSvStatus status, std::uint64_t& successes) {
        // Counts before asking the handler, so the error is on record even if the answer cancels.
        ++(succeeded(status) ? successes : handler.errors);
        if (failed(status)) unlessCancelled(handler.onDefinitionFailed(imported, status));
    };

    // One the project could not hold is refused alike whether it has a property of that name or not.
    if (!imported.key().isValid() || !isValid(imported.valueType())) {
        // `added` only fills the parameter here; the failing status sends the count to `errors`.
        count(QorvSvStatus::DefinitionInvalid, handler.added);
    } else if (const Definition* existing = schema.getAttributeDefinition(imported.key(), imported.xmlName())) {
        // The file gave no id. The existing one is taken over so that the comparison and the
        // update concern the same property.
        imported = Definition(imported.key(), existing->attributeId(), imported.valueType(), imported.xmlName(),
                              imported.details());
        // Both sides get their display name spelt out first. If the project has "Site" without a
        // display name and the file says `Display_Name` "Site", the two compare equal and count as
        // unchanged.
        if (withDisplayName(imported) == withDisplayName(*existing)) {
            ++handler.unchanged;
        } else if (unlessCancelled(handler.onDefinitionChanged(*existing, imported)).has(Action::actImport)) {
            count(schema.updateAttributeDefinition(imported), handler.updated);
        } else {
            ++handler.kept;
        }
    } else if (unlessCancelled(handler.onNewDefinition(project, imported)).has(Action::actImport)) {
        // The schema call needs somewhere to put the new id, which is not used afterwards.
        AttributeId id = 0;
        count(schema.addAttributeDefinition(id, imported.key(), imported.valueType(), imported.xmlName(),
                                            withDisplayName(imported).details()),
              handler.added);
    } else {
        ++handler.skipped;
    }
}

}  // namespace

// Counts first and leaves the report, and the decision whether to go on, to the base class.
bool Handler::onError(const SvDx::DxException& problem) {
    ++errors;
    return DxEventHandler::onError(problem);
}

// Warnings count among the errors too, since an import reports its problems as warnings.
bool Handler::onWarning(const SvDx::DxException& problem) {
    ++errors;
    return DxEventHandler::onWarning(problem);
}

// Does not count, because `applyDefinition` has already done so when it calls this.
SvDx::Answer Handler::onDefinitionFailed(const Definition& definition, QorvSvStatus failure) {
    reportMessage(MessageLevel::Error, loadText(Text::ExchangeCaption),
                  format(Text::DefinitionNotImported, collectionKeyDisplayName(definition.kind(), KindName::Display),
                         quoteForMessage(definition.xmlName()), quoteForMessage(definition.getDisplayName()),
                         quoteForMessage(definition.description()), QorvSv::getStatusMessage(failure)));
    return answerFailed;
}

SvDx::Answer Handler::onDefinitionUnreadable(const SvDx::DxException& problem) {
    // Counts here, unlike `onDefinitionFailed`: the reading code catches the exception and calls
    // only this function. An override that does not call it has to count for itself.
    ++errors;
    reportMessage(MessageLevel::Warning, loadText(Text::ExchangeCaption),
                  trimRight(format(Text::ExchangeWarning, SvDx::exchangeErrorText(problem.code), problem.name,
                                   problem.detail, problem.message)));
    return answerFailed;
}

ExchangeStatus Handler::run(Severity severity, const std::function<ExchangeStatus()>& exchange) {
    // One handler can serve several exchanges, so nothing may carry over from the last.
    added = updated = unchanged = kept = skipped = errors = 0;
    try {
        status = exchange();
    } catch (const SvDx::DxException& problem) {
        // The exchange has already ended by the exception, so the status does not depend on what
        // this returns.
        onProblem(severity, problem);
        status = severity == Severity::Error ? ExchangeStatus::Failed : ExchangeStatus::ReadFailed;
    } catch (Action) {
        status = ExchangeStatus::Cancelled;
    }
    // Covers failures that nobody reported. A missing project gives `Failed` with no error
    // counted, which becomes 1; a count above zero stays as it is, and a cancelled exchange may
    // keep 0.
    if (failed(status) && status != ExchangeStatus::Cancelled && errors == 0) errors = 1;
    return status;
}

ExchangeStatus Document::ExportSurveyDataPackage(QorvSvProject* project, const Path& path,
                                                 std::span<const AttributeId> attributeIds, Handler& handler) {
    return ExportSurveyDataPackage(project, FileTarget::find(QorvSvXercesDomDxDocument::fileOf(path)), attributeIds,
                                   handler);
}

ExchangeStatus Document::ExportSurveyDataPackage(QorvSvProject* project, const FileTarget& file,
                                                 std::span<const AttributeId> attributeIds, Handler& handler) {
    // The checks are made inside `run`, so that an early `Failed` also resets the counters and is
    // recorded in the handler.
    return handler.run(Severity::Error, [&] {
        if (!project || file.named().empty()) return ExchangeStatus::Failed;
        // Collected before the file is touched, so an export with nothing to write creates none.
        const auto definitions = findDefinitions(*project, attributeIds);
        if (!definitions || definitions->empty()) return ExchangeStatus::Failed;

        const auto write = [&](const DxContext& root, const PackageHeaders& headers) {
            return Document::writeDefinitionsPackage(root, headers, *definitions);
        };
        return writePackageFile(*project, file, handler, write) ? ExchangeStatus::Done : ExchangeStatus::Failed;
    });
}

ExchangeStatus Document::ImportExtendedPropertyDefinitions(QorvSvProject* project, const Path& path, Handler& handler) {
    return handler.run(Severity::Warning, [&] {
        PackageHeaders headers;
        QorvSvAttributeDefinitions definitions;
        const auto read = [&](const DxContext& root) { return readDefinitionsPackage(root, headers, definitions); };
        // The order matters: each step runs only if the one before succeeded, so a read-only
        // project is turned down before the file is read, and nothing is applied from a file that
        // failed to read. `Applied` converts to false for a cancelled run as well, which makes
        // that `Failed`.
        const bool done = project && project->isWritable() && readPackageFile(path, &handler, read) &&
                          applyImportedDefinitions(*project, definitions, handler);
        return done ? ExchangeStatus::Done : ExchangeStatus::Failed;
    });
}

Document::Applied Document::applyImportedDefinitions(QorvSvProject& project,
                                                     const QorvSvAttributeDefinitions& definitions, Handler& handler) {
    // Asked again although the import has done so, because this function can be called on its own.
    if (!project.isWritable()) return {QorvSvStatus::SchemaWriteFailed};
    if (definitions.empty()) return {};

    QorvSvSdxTransactionRef transaction(&project);
    try {
        // Declared inside the `try` so that the schema is released before the transaction is
        // aborted or ended below. Moving it out would keep it open across both.
        const QorvDbSvSdxSchemaPointer schema(&project, OpenMode::Write);
        // A schema that is absent without a failing status still has to yield a failure, or the
        // caller would take the import for done.
        if (!schema) return {failed(schema.status()) ? schema.status() : QorvSvStatus::SchemaWriteFailed};
        // A refused definition does not stop the loop; only an answer that cancels does.
        for (const Definition& definition : definitions)
            applyDefinition(project, *schema.object(), definition, handler);
    } catch (Action) {
        // The abort itself may succeed, so `cancelled` is what keeps the result from reading as
        // success.
        return {.status = transaction.abort(), .cancelled = true};
    }
    return {transaction.end()};
}

bool Document::writeDefinitionsPackage(const DxContext& root, const PackageHeaders& headers,
                                       const QorvSvAttributeDefinitions& definitions) {
    if (!writePackageHeaders(root, headers)) return false;
    // A package with headers alone is valid here and counts nothing.
    if (definitions.empty()) return true;
    const DxContext collection = root.createChild(Collection::kElementName);
    if (!Collection::writeVersion(collection)) return false;
    // Definitions that fail singly do not fail the package: if four of five are written, `added`
    // grows by 4 and the result is still true.
    countAsWritten(root, Collection::write(collection, definitions));
    return true;
}

bool Document::readDefinitionsPackage(const DxContext& root, PackageHeaders& headers,
                                      QorvSvAttributeDefinitions& definitions) {
    root.expectName(kPackageElement);
    return root.attempt(Severity::Warning, [&] {
        readPackageHeaders(root, headers);
        // Without exactly one collection, `definitions` stays as the caller passed it. An import
        // passes an empty list, so it then applies nothing and ends as `Done`.
        if (const auto collection = root.child(Collection::kElementName)) Collection::read(*collection, definitions);
    });
}

std::optional<QorvSvAttributeDefinitions> findDefinitions(QorvSvProject& project, std::span<const AttributeId> ids) {
    const QorvDbSvSdxSchemaPointer schema(&project, OpenMode::Read);
    if (!schema) return std::nullopt;
    QorvSvAttributeDefinitions definitions;
    for (const AttributeId id : ids) {
        const Definition* definition = schema->getAttributeDefinition(id);
        // Unknown ids and invalid definitions are passed over, so the result may be shorter than
        // `ids` or empty. An id given twice yields its definition twice. The definitions are
        // copied, so they outlast the schema opened here.
        if (definition && definition->isValid()) definitions.push_back(*definition);
    }
    return definitions;
}

void countAsWritten(const DxContext& context, std::size_t count) {
    // The cast gives null for no handler and for one of another kind, and then nothing is counted.
    if (auto* handler = dynamic_cast<Handler*>(context.getEventHandler())) handler->added += count;
}

}  // namespace qorv
