#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"

// A list that grows at both ends and is addressed by positions counted from 1, as vertices are numbered for the user.
// Making, copying, walking, emptying and releasing a list are the container's own operations.

namespace qorv {

template <class Item>
using SvCList = std::deque<Item>;

template <class Item>
bool cListHasPosition(const SvCList<Item>& list, std::ptrdiff_t position) {
    return position >= 1 && position <= std::ssize(list);
}

/// Null when there is no such position.
template <class Item>
Item* cListGetAt(SvCList<Item>& list, std::ptrdiff_t position) {
    return cListHasPosition(list, position) ? &*(list.begin() + (position - 1)) : nullptr;
}

template <class Item>
bool cListSetItemAt(SvCList<Item>& list, Item item, std::ptrdiff_t position) {
    Item* place = cListGetAt(list, position);
    if (place) *place = std::move(item);
    return place != nullptr;
}

/// A position past the end appends; one below 1 is refused.
template <class Item>
bool cListInsertAt(SvCList<Item>& list, Item item, std::ptrdiff_t position) {
    if (position < 1) return false;
    list.insert(list.begin() + std::min(position - 1, std::ssize(list)), std::move(item));
    return true;
}

/// Inserts before the first greater item, so equal items stay in the order of their arrival.
template <class Item, class Less = std::less<>>
void cListInsertSorted(SvCList<Item>& list, Item item, Less less = {}) {
    const auto greater = std::ranges::find_if(list, [&](const Item& other) { return less(item, other); });
    list.insert(greater, std::move(item));
}

/// The first item equal to `key`, or null.
template <class Item, class Key, class Equal = std::equal_to<>>
Item* cListFind(SvCList<Item>& list, const Key& key, Equal equal = {}) {
    const auto found = std::ranges::find_if(list, [&](const Item& item) { return equal(key, item); });
    return found == list.end() ? nullptr : &*found;
}

template <class Item>
bool cListRemoveAt(SvCList<Item>& list, std::ptrdiff_t position) {
    if (!cListHasPosition(list, position)) return false;
    list.erase(list.begin() + (position - 1));
    return true;
}

/// Removes the first item equal to `key`.
template <class Item>
bool cListRemoveItem(SvCList<Item>& list, const Item& key) {
    return cListRemoveAt(list, std::ranges::find(list, key) - list.begin() + 1);
}

template <class Item>
void cListConcat(SvCList<Item>& list, SvCList<Item> tail) {
    std::ranges::move(tail, std::back_inserter(list));
}

/// Moves the items `from` to `to` before the one at `destination`, or to the end when there is none.
template <class Item>
void cListMoveRange(SvCList<Item>& list, std::ptrdiff_t from, std::ptrdiff_t to, std::ptrdiff_t destination) {
    if (from > to || !cListHasPosition(list, from) || !cListHasPosition(list, to)) return;
    const auto first = list.begin() + (from - 1);
    const auto last = list.begin() + to;
    const auto target = cListHasPosition(list, destination) ? list.begin() + (destination - 1) : list.end();
    if (target < first)
        std::rotate(target, first, last);
    else if (target > last)
        std::rotate(first, last, target);
}

/// Takes the items from `position` on out of the list; none when there is no such position.
template <class Item>
SvCList<Item> cListSplitAt(SvCList<Item>& list, std::ptrdiff_t position) {
    if (!cListHasPosition(list, position)) return {};
    const auto cut = list.begin() + (position - 1);
    SvCList<Item> tail(std::make_move_iterator(cut), std::make_move_iterator(list.end()));
    list.erase(cut, list.end());
    return tail;
}

/// Takes the items `from` to `to` out of the list.
template <class Item>
SvCList<Item> cListSublist(SvCList<Item>& list, std::ptrdiff_t from, std::ptrdiff_t to) {
    SvCList<Item> taken = cListSplitAt(list, from);
    cListConcat(list, cListSplitAt(taken, std::max<std::ptrdiff_t>(to - from + 2, 1)));
    return taken;
}

/// Replaces the list by the non-empty pieces of `text` between any of the ASCII `delimiters`.
inline void cListAddTokens(SvCList<std::string>& list, std::string_view text, std::string_view delimiters) {
    list.clear();
    for (const std::string_view piece : splitWords(text, delimiters)) list.emplace_back(piece);
}

}  // namespace qorv
