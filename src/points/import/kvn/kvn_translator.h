#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "linework/code_definition_file.h"
#include "points/import/kvn/code_tables.h"

namespace qorv {

/// Turns the numbers of KVN points into names, descriptions and field codes.
///
/// A figure's name depends on all of its points, so a file goes through twice: `preparePoint` for each point, then
/// `clearLineMap` and `clearPrefixCounts`, then `translatePoint` for each.
class QorvSvKvnTranslator : Pinned {
public:
    struct Files {
        Path sym;
        Path dis;  ///< Consulted for a code that the SYM table lacks.
        Path rpt;
        Path codeSet;
    };

    /// A table that does not load is empty, and a code set that does not has the default keywords.
    explicit QorvSvKvnTranslator(Files files);

    bool reloadSymTable() { return symTable_.load(files_.sym); }
    bool reloadDisTable() { return disTable_.load(files_.dis); }
    bool reloadRptTable() { return rptTable_.load(files_.rpt); }
    bool reloadCodeSet() { return codeSet_.loadFile(files_.codeSet) == LwStatus::Ok; }

    void preparePoint(const QorvSvKvnPoint& point);
    /// Fills the derived fields; a point that says nothing of its line flag keeps the one it has.
    /// The file and line serve the warning about an unknown code.
    void translatePoint(QorvSvKvnPoint& point, std::string_view fileName, std::uint32_t lineNumber);

    void clearFigureNameMap() { figureNames_.clear(); }
    void clearLineMap() { openFigures_.clear(); }
    void clearPrefixCounts() { prefixCounts_.clear(); }

    /// "," and the text of the value; empty when the RPT table has none. Measurements follow the current project.
    std::string translateAttribute(char32_t code, std::int32_t value) const;

private:
    struct Figure {
        std::string prefix;
        std::uint32_t counter;

        std::string name(std::string_view infix = {}) const;
    };
    /// Each table entry counts its own figures, whatever its name; all unknown codes count together, under null.
    using QorvSvPrefixTable = std::unordered_map<const QorvSvSymDisData*, std::uint32_t>;

    const QorvSvSymDisData* findCode(std::int32_t code) const;
    /// Follows the point's line: the figure that it continues or begins, or null when it is on none.
    const Figure* joinFigure(const QorvSvKvnPoint& point, const QorvSvSymDisData* entry);
    void translateLinework(QorvSvKvnPoint& point, const QorvSvSymDisData* entry);

    Files files_;
    QorvSvSymDisTable symTable_;
    QorvSvSymDisTable disTable_;
    QorvSvRptTable rptTable_;
    QorvSvLwCodeDefinitionF2F_XDef codeSet_;

    QorvSvPrefixTable prefixCounts_;
    std::map<std::int32_t, Figure> openFigures_;      ///< By line number.
    std::map<std::string, std::string> figureNames_;  ///< From plain names to final ones.
};

}  // namespace qorv
