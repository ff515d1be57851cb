/*
 * Loads a whole text file into memory and hands it out line by line as views into that one string.
 * `open` normalizes the line ends, samples the first lines to estimate the number of records, and
 * then goes back to the start. `readLine` cuts each line off the front of `rest_`, so the views
 * stay good only while `text_` is unchanged.
 */
#include "points/import/kvn/text_file_reader.h"

#include <algorithm>
#include <vector>

#include "base/numbers.h"

namespace qorv {

bool QorvSvTextFileReader::open() {
    std::optional<std::string> text = readTextFile(path_);
    if (!text) return false;
    text_ = replaceAll(*text, "\r\n", "\n");
    estimateRecordCount();
    // The sampling has moved into the file, so the position is reset once more.
    restart();
    return true;
}

void QorvSvTextFileReader::restart() {
    rest_ = text_;
    line_ = {};
    lineNumber_ = 0;
}

bool QorvSvTextFileReader::rewind() {
    restart();
    return readLine();
}

bool QorvSvTextFileReader::readLine() {
    if (rest_.empty()) return false;
    // Without a further '\n', `find` gives npos and the line takes all that is left.
    line_ = rest_.substr(0, rest_.find('\n'));
    // The +1 drops the line end. A last line without one would overshoot, hence the minimum. "a\n"
    // gives one line, not a second empty one.
    rest_.remove_prefix(std::min(line_.size() + 1, rest_.size()));
    ++lineNumber_;
    return true;
}

void QorvSvTextFileReader::estimateRecordCount() {
    constexpr int kGoodLinesSampled = 31;
    constexpr std::size_t kMedian = 16;

    restart();
    std::vector<std::size_t> lengths;
    for (int good = 0; good < kGoodLinesSampled;) {
        if (!readLine()) {
            // The file ended before 31 good lines, so every line has been counted, ignored and
            // invalid ones too.
            recordCountEstimate_ = lengths.size();
            return;
        }
        const LineRating rating = classifyLine();
        if (rating == LineRating::Good) ++good;
        if (rating == LineRating::Invalid) allLinesValid_ = false;
        lengths.push_back(line_.size() + 1);
    }
    std::ranges::sort(lengths);
    medianLineLength_ = lengths[kMedian];
    // The longer a line, the smaller the count that it suggests.
    const std::size_t length = lengths[lengths.size() - 1 - kMedian];
    // Rounds up: 1000 characters at 30 a line give (1000 + 29) / 30 = 34.
    recordCountEstimate_ = (text_.size() + length - 1) / length;
}

std::optional<std::int32_t> scanInteger(std::string_view field) {
    const std::string_view text = trimLeft(field);
    const std::size_t firstDigit = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    // A sign needs a digit right behind it: "-5 m" passes, while "+" and "- 5" do not.
    if (firstDigit == text.size() || !isDigit(text[firstDigit])) return std::nullopt;
    return leadingInteger(text);
}

}  // namespace qorv
