#pragma once

#include <functional>

#include "base/files.h"
#include "query/exchange/definition_exchange.h"

namespace qorv::cli {

class Session;

/// Runs the import of a package file as a whole or not at all: any problem that `handler` counts is a `Failure`.
void importPackage(Session& session, const Path& file, const QorvSvDxExtendedPropertiesEventHandler& handler,
                   const std::function<ExchangeStatus(QorvSvProject&)>& import);

}  // namespace qorv::cli
