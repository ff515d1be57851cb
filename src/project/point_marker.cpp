/*
 * Keeps a set of numbers as bits in 64-bit words, sorted by key in a map. Iteration, `last` and
 * `empty` rely on no stored word being zero: `insert` sets a bit in each word that it makes, and
 * `remove` erases a word that it empties.
 */
#include "project/point_marker.h"

#include <bit>
#include <utility>

namespace qorv {
namespace {

constexpr std::uint32_t kWordBits = 64;

// 130 lies in word 2 as bit 2. The one has to be 64 bits wide for shifts past 31.
constexpr std::uint64_t bitOf(std::uint32_t number) {
    return std::uint64_t{1} << (number % kWordBits);
}

}  // namespace

std::uint32_t QorvSvPointMarker::Iterator::operator*() const {
    return word_->first * kWordBits + static_cast<std::uint32_t>(std::countr_zero(word_->second & ~passed_));
}

QorvSvPointMarker::Iterator& QorvSvPointMarker::Iterator::operator++() {
    passed_ |= bitOf(**this);
    // Once all bits are passed, the fresh iterator starts with `passed_` at 0, as `end()` has it,
    // so the two can compare equal. The word must not lose a passed bit during the walk, or this
    // equality is never reached.
    if (passed_ == word_->second) *this = Iterator(std::next(word_));
    return *this;
}

QorvSvPointMarker::Iterator QorvSvPointMarker::Iterator::operator++(int) {
    const Iterator before = *this;
    ++*this;
    return before;
}

bool QorvSvPointMarker::insert(std::uint32_t number) {
    // Numbers mostly arrive in ascending order, so the last word is the best guess.
    const auto guess = words_.empty() ? words_.end() : std::prev(words_.end());
    std::uint64_t& word = words_.try_emplace(guess, number / kWordBits)->second;
    // `exchange` yields the word as it was before, so the result is true only if the bit was not
    // set yet.
    return (std::exchange(word, word | bitOf(number)) & bitOf(number)) == 0;
}

void QorvSvPointMarker::addArray(std::span<const std::uint32_t> numbers) {
    for (const std::uint32_t number : numbers) add(number);
}

void QorvSvPointMarker::addAll(const std::set<std::uint32_t>& numbers) {
    for (const std::uint32_t number : numbers) insert(number);
}

void QorvSvPointMarker::addAll(const QorvSvPointMarker& other) {
    for (const auto& [key, bits] : other.words_) words_[key] |= bits;
}

std::uint32_t QorvSvPointMarker::last() const {
    if (words_.empty()) return 0;
    const auto& [key, bits] = *words_.rbegin();
    // With 128 and 133 in the set, word 2 has 58 leading zeros: 128 + 63 - 58 = 133.
    return key * kWordBits + kWordBits - 1 - static_cast<std::uint32_t>(std::countl_zero(bits));
}

void QorvSvPointMarker::remove(std::uint32_t number) {
    const auto word = words_.find(number / kWordBits);
    if (word != words_.end() && (word->second &= ~bitOf(number)) == 0) words_.erase(word);
}

bool QorvSvPointMarker::contains(std::uint32_t number) const {
    // An import asks several times about each new number, which mostly lies in the last word or past it.
    if (words_.empty() || number / kWordBits > words_.rbegin()->first) return false;
    const auto last = std::prev(words_.end());
    const auto word = last->first == number / kWordBits ? last : words_.find(number / kWordBits);
    return word != words_.end() && (word->second & bitOf(number)) != 0;
}

std::size_t QorvSvPointMarker::size() const {
    std::size_t count = 0;
    for (const auto& [key, word] : words_) count += static_cast<std::size_t>(std::popcount(word));
    return count;
}

std::uint32_t QorvSvPointMarker::firstFreeFrom(std::uint32_t start) const {
    // Goes on to the next word only while the run of taken numbers reaches its start. With 62, 63
    // and 64 taken, a start of 62 moves by 2 to 64, then by 1 to 65, which is free.
    for (auto word = words_.find(start / kWordBits); word != words_.end() && word->first == start / kWordBits; ++word)
        start += static_cast<std::uint32_t>(std::countr_one(word->second >> (start % kWordBits)));
    return start;
}

}  // namespace qorv
