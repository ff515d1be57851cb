#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/status.h"
#include "base/ref.h"
#include "cli/failure.h"
#include "cli/table.h"
#include "project/records.h"
#include "project/util/unset.h"

namespace qorv::cli {

class Units;

/// The figures that a word of the command line means: all of that name, oldest first, or the one of "id:NUMBER".
/// A `Failure` when there is none.
std::vector<Ref<QorvSvFigure>> findFigures(QorvSvProject& project, std::string_view word);
/// A `Failure` also when the name is that of several.
Ref<QorvSvFigure> findFigure(QorvSvProject& project, std::string_view word);

/// In the order of their names. Each is read for the visit alone, and is not the object of the project's cache. A
/// figure that a listing leaves out (`RecordReading::Listing`) is not visited.
void forEachFigure(QorvSvProject& project, const std::function<void(QorvSvFigure&)>& visit);

struct FigureSize {
    double length = 0;
    double area = kSvUnsetValue;  ///< Unset for an open figure.
};
/// In plan. An open figure whose ends meet has an area too.
FigureSize sizeOf(const QorvSvFigure& figure);

Table figureTable(Console& console, const Arguments& arguments);
Table::Row figureRow(const QorvSvFigure& figure, const Units& units);

/// As `check`, but a figure that the drawing cannot show in its new shape is only warned of: it is saved, and its
/// entities keep the shape they showed.
void checkSaved(Console& console, QorvSvStatus status, const QorvSvFigure& figure, std::string_view action);

/// The failure of a figure that the module did not save, with the cause that the database gave, such as a value that
/// lies beyond what it keeps.
Failure figureNotSaved(std::string_view name);

/// Adds the legs, as they are typed, to the module's current polyline.
void enterLegs(QorvSvProject& project, const Units& units, const std::vector<std::string>& legs);

}  // namespace qorv::cli
