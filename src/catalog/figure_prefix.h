#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_collection.h"
#include "catalog/catalog_record.h"
#include "catalog/catalog_table.h"

namespace qorv {

class QorvSvFigurePrefixMemDb;

/// A figure prefix: a pattern for figure names, and the defaults that a figure of such a name takes.
class QorvSvFigurePrefixRecord : public CatalogRecordOf<QorvSvFigurePrefixMemDb> {
public:
    using CatalogRecordOf::CatalogRecordOf;

    bool getBreakline() const { return get<bool>(kBreakline); }
    bool getLotLine() const { return get<bool>(kLotLine); }
    std::string getLayer() const { return get<std::string>(kLayer); }
    std::string getStyle() const { return get<std::string>(kStyle); }
    std::string getSite() const { return get<std::string>(kSite); }

    bool setBreakline(bool breakline) { return set(kBreakline, breakline); }
    bool setLotLine(bool lotLine) { return set(kLotLine, lotLine); }
    bool setLayer(std::string_view layer) { return set(kLayer, std::string(layer)); }
    bool setStyle(std::string_view style) { return set(kStyle, std::string(style)); }
    bool setSite(std::string_view site) { return set(kSite, std::string(site)); }

private:
    friend class QorvSvFigurePrefixMemDb;

    static constexpr std::string_view kBreakline = "kBreakline";
    static constexpr std::string_view kLotLine = "kLotLine";
    static constexpr std::string_view kLayer = "kLayer";
    static constexpr std::string_view kStyle = "kStyle";
    static constexpr std::string_view kSite = "kSite";
};

/// A named table of figure prefixes.
class QorvSvFigurePrefixMemDb : public CatalogTableOf<QorvSvFigurePrefixMemDb, QorvSvFigurePrefixRecord> {
public:
    static const CatalogKind& kind();

    /// A new row, not yet in the table: make a record over it and save that.
    QorvSvMemoryDbRecordPtr addFigurePrefix() { return newRow(); }
    /// Ignores case.
    bool hasFigurePrefixNamed(std::string_view name, std::uint32_t excludedId = 0) const {
        return hasRowNamed(name, excludedId);
    }

    /// Sets `record` to the prefix that matches most characters of `figureName`, ignoring case; the first such one
    /// wins. A prefix without `*` or `?` matches every name that begins with it. With no match `record` stays as it
    /// was.
    QorvSvStatus matchPrefix(std::string_view figureName, Record& record);
};

using QorvSvFigurePrefixMemDbList = std::vector<std::unique_ptr<QorvSvFigurePrefixMemDb>>;
using QorvSvFigurePrefixDbXDef = CatalogFile<QorvSvFigurePrefixMemDb>;
using QorvSvFigurePrefixMemDbRef = CatalogRef<QorvSvFigurePrefixMemDb>;
using QorvSvFdbFileCatalogItemData = CatalogItem;

class QorvSvFigurePrefixMemDbCol : public CatalogCollection<QorvSvFigurePrefixMemDb> {
public:
    /// The collection of the user settings; null while the module is not loaded.
    static QorvSvFigurePrefixMemDbCol* getInstance();
};

}  // namespace qorv
