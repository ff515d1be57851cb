#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/text.h"

namespace qorv {

/// Texts that differ only in case keep their order.
inline void sortStringsNoCase(std::vector<std::string>& strings) {
    std::ranges::stable_sort(strings, LessNoCase());
}

/// Names for the user interface to sort and show.
class QorvQssSortableStringArray : public std::vector<std::string> {
public:
    using vector::vector;

    /// Puts the texts at `index` and after it in order, ignoring case. Throws when there are no such two.
    bool swapIfGreater(std::size_t index) {
        if (compareNoCase(at(index), at(index + 1)) <= 0) return false;
        at(index).swap(at(index + 1));
        return true;
    }

    void sort() { sortStringsNoCase(*this); }

    void print() const {
        for (const std::string& text : *this) writeCommandLine(text);
    }
};

}  // namespace qorv
