#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/scope.h"
#include "points/point_name_map.h"
#include "project/point_marker.h"

namespace qorv {

/// Numbers that surveyors give, or the keys from `kPointNameKeyBit` on that stand for names.
enum class PointNumberRange { Numbers, NameKeys };

/// The numbers and names of all points of a project, held in memory for the length of an import. While it is registered
/// with the project's process manager, the project's own name operations go through it and keep it up to date.
class QorvSvPointIdAndNameManager : Pinned {
public:
    /// Registers, in place of any other manager. `project` may be null.
    explicit QorvSvPointIdAndNameManager(QorvSvProject* project);
    ~QorvSvPointIdAndNameManager();

    QorvSvProject* getProject() const { return project_; }
    /// Clears, and registers with the new project unless that has a manager.
    void setProject(QorvSvProject* project);

    bool isLoaded() const { return loaded_; }
    /// A failure leaves it not loaded.
    void loadFromDatabase();
    void ensureLoaded();
    void clear();

    /// False for the number 0, and for a name when the number has one or another number has this one. The number counts
    /// as used even then.
    bool add(PointNumber number, std::string_view name);
    bool addNumberAndName(std::string_view name, PointNumber number) { return add(number, name); }
    /// Each frees both the number and its name. False when it was not known.
    bool removeNumber(PointNumber number);
    bool removeName(std::string_view name);

    bool isNumberUsed(PointNumber number) const { return used_.contains(number); }
    bool isNumberOrNameUsed(PointNumber number, std::string_view name) const;
    /// Ignores case and surrounding blanks; 0 for an unknown name.
    PointNumber getNumberOfName(std::string_view name) const;
    /// As it was added.
    std::optional<std::string> getNameOfNumber(PointNumber number) const;

    /// Fills the gaps that the load saw, then goes on from the largest. No number comes twice; 0 when none is left.
    PointNumber getNextAvailableNumber(PointNumberRange range);
    PointNumber getLastNumber(PointNumberRange range) const;

private:
    struct Gap {
        PointNumber first;
        PointNumber last;
    };

    struct Supply {
        PointNumber last;
        PointNumber limit;
        std::deque<Gap> gaps = {};
    };

    static Supply allNumbers();
    static Supply allNameKeys();
    Supply& supplyOf(PointNumber number) { return number < kPointNameKeyBit ? numbers_ : nameKeys_; }
    void unregister();

    QorvSvProject* project_;
    bool loaded_ = false;
    std::unordered_map<std::string, PointNumber> numberOfName_;
    QorvSvPointReverseNameMap names_;
    QorvSvPointMarker used_;
    Supply numbers_ = allNumbers();
    Supply nameKeys_ = allNameKeys();
};

}  // namespace qorv
