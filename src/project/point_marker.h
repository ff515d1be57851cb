#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <span>

namespace qorv {

/// An ascending set of point numbers or ids. Neighbouring numbers share a word, so a million take little room.
class QorvSvPointMarker {
    /// Bit `n % 64` of the word with the key `n / 64` stands for `n`. No word is zero.
    using Words = std::map<std::uint32_t, std::uint64_t>;

public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::uint32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::uint32_t;

        Iterator() = default;
        explicit Iterator(Words::const_iterator word) : word_(word) {}

        std::uint32_t operator*() const;
        Iterator& operator++();
        Iterator operator++(int);
        bool operator==(const Iterator&) const = default;

    private:
        Words::const_iterator word_;
        std::uint64_t passed_ = 0;
    };
    using value_type = std::uint32_t;
    using const_iterator = Iterator;

    QorvSvPointMarker() = default;
    QorvSvPointMarker(std::initializer_list<std::uint32_t> numbers) { addArray(numbers); }
    explicit QorvSvPointMarker(std::span<const std::uint32_t> numbers) { addArray(numbers); }
    explicit QorvSvPointMarker(const std::set<std::uint32_t>& numbers) { addAll(numbers); }

    /// True when the number is new. 0 is ignored.
    bool add(std::uint32_t number) { return number != 0 && insert(number); }
    void addArray(std::span<const std::uint32_t> numbers);
    /// Takes every number of the set, 0 too.
    void addAll(const std::set<std::uint32_t>& numbers);
    void addAll(const QorvSvPointMarker& other);
    void remove(std::uint32_t number);
    void clear() { words_.clear(); }

    bool contains(std::uint32_t number) const;
    bool empty() const { return words_.empty(); }
    /// Counts; not for the condition of a loop.
    std::size_t size() const;
    /// The highest number; 0 when empty.
    std::uint32_t last() const;
    /// The lowest number from `start` on that is not in the set.
    std::uint32_t firstFreeFrom(std::uint32_t start) const;

    Iterator begin() const { return Iterator(words_.begin()); }
    Iterator end() const { return Iterator(words_.end()); }
    bool operator==(const QorvSvPointMarker&) const = default;

private:
    friend class QorvSvIdList;
    bool insert(std::uint32_t number);

    Words words_;
};

}  // namespace qorv
