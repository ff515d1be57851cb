/*
 * Keeps the stations of a traverse as a list of numbers and as a text such as 1-3,5, and finds the
 * setups that lie along them. Text that is set is parsed to numbers and written out again, so the
 * stored text is a normalized one; reparseStations rebuilds the numbers from that stored text.
 * getSetupIds lines the stations up with the backsight, initial station and foresight, and
 * collectPoints gathers the points of the setups it finds.
 */
#include <algorithm>

#include "base/numbers.h"
#include "network/members.h"

namespace qorv {
namespace {

constexpr PointNumber kLongestRange = 1'000'000;

bool isNumeral(std::string_view token) {
    return trim(token).find_first_not_of("0123456789.") == token.npos;
}

// A token of digits and points is a number, cut at the first point, so 12.5 gives 12. Anything
// else is a name for the project to read, and 0 stands for no station.
PointNumber parseStation(QorvSvProject* project, std::string_view token) {
    if (isNumeral(token)) return parseInteger<PointNumber>(token.substr(0, token.find('.'))).value_or(0);
    return project ? project->parsePointNumber(trim(token)) : 0;
}

/// By its number where the name would not read back as that one station.
std::string formatStation(QorvSvProject* project, PointNumber station) {
    // A name with a comma or hyphen would be split on reading, and one made of digits would be
    // taken for a number. An empty text also passes as a numeral, so without a project the number
    // is written.
    const std::string text = project ? project->formatPointNumber(station) : "";
    return text.find_first_of("-,") != text.npos || isNumeral(text) ? std::to_string(station) : text;
}

bool isStation(const QorvSvNetwork* network, PointNumber point) {
    return network && !network->getNetworkObservationIdsOfPoint(point, ObservationRole::Station).empty();
}

bool liesOnLeg(const QorvSvSetup& setup, PointNumber backsight, PointNumber foresight) {
    return (backsight == 0 || setup.getBacksight() == backsight) &&
           (foresight == 0 || !setup.getObservationIds(foresight).empty());
}

}  // namespace

void QorvSvTraverse::setStationsText(std::string_view text) {
    setStationIds(parseStationText(text, Validate::No));
}

void QorvSvTraverse::setStationIds(Stations ids) {
    // Formats before the move, which takes the content out of ids.
    static_cast<void>(formatStationIds(ids, stationsText_, Validate::No));
    stationIds_ = std::move(ids);
    setDirty();
}

void QorvSvTraverse::reparseStations() {
    stationIds_ = parseStationText(stationsText_, Validate::No);
}

auto QorvSvTraverse::parseStationText(std::string_view text, Validate validate) const -> Stations {
    Stations ids;
    for (const std::string_view item : split(text, ',')) {
        // Of "1-2-3" only the last two count, and "5-" is nothing.
        const std::vector<std::string_view> tokens = split(item, '-');
        if (tokens.back().empty()) continue;
        const PointNumber last = parseStation(getDataSource(), tokens.back());
        // Where X parses to 0, X-7 gives just 7 and 7-X gives a single 0.
        const PointNumber first = tokens.size() > 1 ? parseStation(getDataSource(), tokens[tokens.size() - 2]) : 0;
        // An unknown name at either end opens no range down to 0.
        static_cast<void>(addStationRange(ids, first != 0 && last != 0 ? first : last, last, validate));
    }
    return ids;
}

// Judges the form alone, and more strictly than parseStationText, which reads 1-2-3 as 2-3 and
// passes over 5-.
bool QorvSvTraverse::hasWellFormedStations() const {
    return std::ranges::all_of(split(stationsText_, ','), [](std::string_view item) {
        const std::vector<std::string_view> tokens = split(item, '-');
        return tokens.size() <= 2 &&
               std::ranges::none_of(tokens, [](std::string_view token) { return trim(token).empty(); });
    });
}

QorvSvStatus QorvSvTraverse::addStationRange(Stations& ids, PointNumber a, PointNumber b, Validate validate) const {
    const auto [first, last] = std::minmax(a, b);
    // The ends may come in either order: 5-3 adds 3, 4 and 5. A range holds at most 1,000,000
    // stations, so a difference of 999,999 is within the limit and 1,000,000 is not. A refused
    // range leaves ids as it was.
    if (QorvSvProject::isPointNameKey(a) != QorvSvProject::isPointNameKey(b) || last - first >= kLongestRange) {
        return QorvSvStatus::ObservationNotFound;
    }
    QorvSvPointMarker held;
    held.addArray(ids);
    QorvSvStatus status = QorvSvStatus::Ok;
    // Counts offsets, because stepping the station itself would run past the highest number if
    // last were it.
    for (PointNumber offset = 0; offset <= last - first; ++offset) {
        const PointNumber station = first + offset;
        if (validate == Validate::Yes && !isStation(getNetwork(), station))
            status = QorvSvStatus::ObservationNotFound;
        else if (station == 0 ? std::ranges::count(ids, 0U) == 0 : held.add(station))
            ids.push_back(station);
    }
    return status;
}

QorvSvStatus QorvSvTraverse::formatStationIds(const Stations& ids, std::string& text, Validate validate) const {
    struct Run {
        PointNumber first, last;
    };
    std::vector<Run> runs;
    QorvSvStatus status = QorvSvStatus::Ok;
    // Runs grow upwards by one, so 3,2,1 stays three entries. A 0 starts no run, since 0-3 would
    // read back as 3 alone.
    for (const PointNumber station : ids) {
        if (validate == Validate::Yes && !isStation(getNetwork(), station))
            status = QorvSvStatus::ObservationNotFound;
        else if (!runs.empty() && runs.back().first != 0 && runs.back().last + 1 == station)
            runs.back().last = station;
        else
            runs.push_back({station, station});
    }

    text.clear();
    for (const auto& [first, last] : runs) {
        text += (text.empty() ? "" : ",") + formatStation(getDataSource(), first);
        // Two neighbours are joined by a comma, so 1,2,3,5,6 becomes 1-3,5,6.
        if (last != first) text += (last == first + 1 ? ',' : '-') + formatStation(getDataSource(), last);
    }
    return status;
}

QorvSvIdList QorvSvTraverse::getSetupIds() const {
    // Padded so that each visited point has a neighbour on both sides. With backsight 1, initial
    // station 2, stations 3 and 4 and foresight 5 the route is 1,2,3,4,5,5, and the loop visits 2,
    // 3, 4 and 5. A 0 is skipped as a station and sets no condition as a neighbour.
    Stations route{initialBacksight_, initialStation_};
    route.insert(route.end(), stationIds_.begin(), stationIds_.end());
    route.insert(route.end(), {finalForesight_, finalForesight_});

    QorvSvIdList ids;
    for (std::size_t i = 1; network_ && i + 1 < route.size(); ++i) {
        if (route[i] == 0) continue;
        for (const RecordId id : network_->getSetupIds(0, route[i])) {
            if (const auto setup = network_->getSetup(id); setup && liesOnLeg(*setup, route[i - 1], route[i + 1]))
                ids.add(id);
        }
    }
    return ids;
}

QorvSvPointMarker QorvSvTraverse::collectPoints() {
    if (!isStored()) static_cast<void>(reload());
    QorvSvPointMarker points{initialStation_, initialBacksight_, finalForesight_};
    for (const RecordId id : getSetupIds()) {
        for (const PointNumber number : network_->getSetup(id)->collectPoints()) points.add(number);
    }
    return points;
}

}  // namespace qorv
