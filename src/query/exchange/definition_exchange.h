#pragma once

#include <functional>
#include <span>

#include "app/status.h"
#include "query/exchange/package.h"
#include "surveytree/attribute_definition.h"

namespace qorv {

enum class [[nodiscard]] ExchangeStatus : std::int32_t{Done = 0, ReadFailed = 2, Failed = 3, Cancelled = 4};

constexpr bool failed(ExchangeStatus status) {
    return status != ExchangeStatus::Done;
}

/// Decides what becomes of each imported definition, and counts what the last exchange did. As it is constructed, any
/// problem in a file cancels, and a definition that the project has already stays as it is.
class QorvSvDxExtendedPropertiesEventHandler : public SvDx::DxEventHandler {
public:
    using Definition = QorvDbSvAttributeDefinition;

    bool onError(const SvDx::DxException& problem) override;
    bool onWarning(const SvDx::DxException& problem) override;
    /// With `actImport` these two overwrite or add the definition.
    virtual SvDx::Answer onDefinitionChanged(const Definition& /*existing*/, const Definition& /*imported*/) {
        return answerChanged;
    }
    virtual SvDx::Answer onNewDefinition(QorvSvProject&, const Definition&) { return answerNew; }
    /// Reports the failure as a message.
    virtual SvDx::Answer onDefinitionFailed(const Definition& definition, QorvSvStatus failure);
    /// A definition of the file that does not read as one, such as one of a kind of record that no project has or a
    /// type beyond what the file can hold. Reports it as a warning and answers as `onDefinitionFailed` does: it alone
    /// is left out, and the import goes on unless the answer cancels.
    virtual SvDx::Answer onDefinitionUnreadable(const SvDx::DxException& problem);

    /// Runs an export (whose problems are errors) or an import (whose problems are warnings): resets the counts,
    /// catches what is thrown, and makes sure that a failure counts as an error.
    ExchangeStatus run(SvDx::Severity severity, const std::function<ExchangeStatus()>& exchange);

    SvDx::Answer answerChanged = SvDx::Action::actSkip;
    SvDx::Answer answerFailed = SvDx::Action::actContinue;
    SvDx::Answer answerNew = SvDx::Action::actImport;

    /// An export counts as added all that it writes. An import counts each definition of the file once: as added,
    /// updated, `unchanged` (the project has it as it stands), `kept` (the project's differs, and stays), `skipped` (a
    /// new one that was not taken) or, when the project refuses it, among the errors.
    std::uint64_t added = 0;
    std::uint64_t updated = 0;
    std::uint64_t unchanged = 0;
    std::uint64_t kept = 0;
    std::uint64_t skipped = 0;
    std::uint64_t errors = 0;
    ExchangeStatus status = ExchangeStatus::Done;
};

/// Packages of extended-property definitions.
struct QorvSvDxExtendedPropertiesDocument {
    using Handler = QorvSvDxExtendedPropertiesEventHandler;

    struct Applied {
        QorvSvStatus status = QorvSvStatus::Ok;
        bool cancelled = false;

        explicit operator bool() const { return succeeded(status) && !cancelled; }
    };

    /// To the package file of `path` (`QorvSvXercesDomDxDocument::fileOf`). `Failed`, and no file, without a path or
    /// when the project has none of the definitions.
    static ExchangeStatus ExportSurveyDataPackage(QorvSvProject* project, const Path& path,
                                                  std::span<const AttributeId> attributeIds, Handler& handler);
    /// Likewise, to the file that was found; the package names it as it was given.
    static ExchangeStatus ExportSurveyDataPackage(QorvSvProject* project, const FileTarget& file,
                                                  std::span<const AttributeId> attributeIds, Handler& handler);
    /// Applies nothing until the whole file is read. Cancelling after that gives `Failed`, and applies nothing either.
    static ExchangeStatus ImportExtendedPropertyDefinitions(QorvSvProject* project, const Path& path, Handler& handler);

    /// Adds or overwrites definitions in one transaction on the side database. Cancelling aborts it, and with it any
    /// that the caller holds.
    static Applied applyImportedDefinitions(QorvSvProject& project, const QorvSvAttributeDefinitions& definitions,
                                            Handler& handler);

    static bool writeDefinitionsPackage(const SvDx::DxContext& root, const PackageHeaders& headers,
                                        const QorvSvAttributeDefinitions& definitions);
    static bool readDefinitionsPackage(const SvDx::DxContext& root, PackageHeaders& headers,
                                       QorvSvAttributeDefinitions& definitions);
};

/// The project's definitions of those ids, in their order. Nothing when its schema cannot be read.
std::optional<QorvSvAttributeDefinitions> findDefinitions(QorvSvProject& project, std::span<const AttributeId> ids);

/// Adds to `added` of the context's handler, when that is one that counts.
void countAsWritten(const SvDx::DxContext& context, std::size_t count);

}  // namespace qorv
