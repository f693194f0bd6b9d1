// NativeBuffer<T>: a typed, zero-filled block of memory aligned to a cache line (at least),
// for data that jobs write on worker threads and the main thread reads after completing
// them. The buffer owns its memory; it is move-only and released exactly once, by
// release() or by the destructor, whichever comes first.
//
// Threading: the buffer itself is not synchronised. Jobs capture span() (or a pointer),
// write disjoint elements, and the owner completes the job before it reads the data or
// releases the buffer. After release, access asserts in debug builds; in release builds
// span() is empty and data() is null, so nothing ever reads memory that was freed.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
class NativeBuffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "NativeBuffer holds plain data: zero bytes must be a valid T and nothing runs "
                "when the buffer is released; keep owning types in ordinary containers");

 public:
  static constexpr std::size_t kAlignment = alignof(T) > 64 ? alignof(T) : 64;

  NativeBuffer() = default;
  // `size` zero-filled elements. Throws std::bad_alloc when the bytes cannot be had, and
  // std::bad_array_new_length when size * sizeof(T) does not fit in a size_t.
  explicit NativeBuffer(std::size_t size) : size_(size), created_(true) {
    if (size > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    if (size == 0) return;
    const std::size_t bytes = size * sizeof(T);
    data_ = static_cast<T*>(::operator new (bytes, std::align_val_t{kAlignment}));
    std::memset(static_cast<void*>(data_), 0, bytes);
  }
  ~NativeBuffer() { release(); }

  NativeBuffer(const NativeBuffer&) = delete;
  NativeBuffer& operator=(const NativeBuffer&) = delete;
  NativeBuffer(NativeBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        created_(std::exchange(other.created_, false)) {}
  NativeBuffer& operator=(NativeBuffer&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      created_ = std::exchange(other.created_, false);
    }
    return *this;
  }

  // Frees the memory; the buffer then reads as not created. Releasing again does nothing.
  void release() noexcept {
    if (data_ != nullptr) ::operator delete (data_, std::align_val_t{kAlignment});
    data_ = nullptr;
    size_ = 0;
    created_ = false;
  }

  bool isCreated() const { return created_; }
  // Elements held; 0 once released.
  std::size_t size() const { return size_; }

  std::span<T> span() {
    assert(created_ && "NativeBuffer used after release (or before creation)");
    return {data_, size_};
  }
  std::span<const T> span() const {
    assert(created_ && "NativeBuffer used after release (or before creation)");
    return {data_, size_};
  }
  T* data() {
    assert(created_ && "NativeBuffer used after release (or before creation)");
    return data_;
  }
  const T* data() const {
    assert(created_ && "NativeBuffer used after release (or before creation)");
    return data_;
  }
  // Unchecked in release builds, as a raw array would be; after release data() is null, so
  // a stray access faults instead of reading freed memory.
  T& operator[](std::size_t i) {
    assert(created_ && i < size_ && "NativeBuffer index out of range or used after release");
    return data_[i];
  }
  const T& operator[](std::size_t i) const {
    assert(created_ && i < size_ && "NativeBuffer index out of range or used after release");
    return data_[i];
  }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
  bool created_ = false;
};

}  // namespace platform
