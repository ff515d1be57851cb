#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/files.h"
#include "cli/own_files.h"
#include "query/exchange/definition_exchange.h"

namespace qorv::cli {

class Session;

/// Runs the import of a package file. A failed or cancelled import changes nothing and is a `Failure`, and so is any
/// problem that `handler` counts, except the `refused` definitions, when given: those that the project's schema would
/// not take, which the module has reported. What the import applied is then kept.
void importPackage(Session& session, const Path& file, const QorvSvDxExtendedPropertiesEventHandler& handler,
                   const std::function<ExchangeStatus(QorvSvProject&)>& import, const std::uint64_t* refused = nullptr);

/// What became of the property definitions of an imported file, such as "3 property definitions (1 added,
/// 2 unchanged)", with `refused` among them; "no property definitions" when the file has none.
std::string describeImportedDefinitions(const QorvSvDxExtendedPropertiesEventHandler& handler, std::uint64_t refused);

/// An exchange's `Handler` that counts the definitions that the project cannot take: those that the project's schema
/// refuses, such as one that would change a property's type, and those that do not read as one, such as one of no kind
/// of record; the module reports each and goes on with the next.
template <class Handler>
class RefusalCounting : public Handler {
public:
    SvDx::Answer onDefinitionFailed(const QorvSvDxExtendedPropertiesEventHandler::Definition& definition,
                                    QorvSvStatus failure) override {
        ++refused;
        return Handler::onDefinitionFailed(definition, failure);
    }
    SvDx::Answer onDefinitionUnreadable(const SvDx::DxException& problem) override {
        ++refused;
        return Handler::onDefinitionUnreadable(problem);
    }

    std::uint64_t refused = 0;
};

using RefusalCountingHandler = RefusalCounting<QorvSvDxExtendedPropertiesEventHandler>;

/// An exchange's `Handler` for a package exported to `output`: a file of the project that took the file's place is told
/// by `ExportFile::requireNotRefused` alone, not by the module as a file that cannot be written as well.
template <class Handler>
class ExportingTo : public Handler {
public:
    explicit ExportingTo(const ExportFile& output) : output_(output) {}

    bool onError(const SvDx::DxException& problem) override {
        return !output_.target().refused() && Handler::onError(problem);
    }

private:
    const ExportFile& output_;
};

}  // namespace qorv::cli
