#pragma once

#include "catalog/table_source.h"

namespace qorv {

/// A table kept as an XML file; docs/formats/table-file.md describes the format.
class QorvSvMemoryDbXmlFileSource final : public QorvSvMemoryDbFileSource {
public:
    using QorvSvMemoryDbFileSource::QorvSvMemoryDbFileSource;

    /// Takes over whatever class, columns and revision the file has, and sets the table's read-only flag from the file.
    /// Fails for a file that is missing, in use or not a whole table file.
    bool load(QorvSvMemoryDbTable& table) override;

    /// Fails, leaving the file as it was, when the file is read-only or in use or its folder is read-only.
    bool save(const QorvSvMemoryDbTable& table) override;
};

}  // namespace qorv
