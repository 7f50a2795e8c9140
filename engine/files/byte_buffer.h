// Memory for bytes that are always written before they are read: a read
// block, a write buffer. A plain vector clears it first, which for the
// megabyte blocks of a run cost more than a small file's whole run (every
// page touched at once); this one leaves each page alone until it is used.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace rnxmark {

template <typename T>
struct uncleared_allocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = uncleared_allocator<U>;
    };
    uncleared_allocator() = default;
    template <typename U>
    uncleared_allocator(const uncleared_allocator<U>&) noexcept {}

    // A new element without a value is left as it is.
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using byte_buffer = std::vector<char, uncleared_allocator<char>>;

}  // namespace rnxmark
