// Freed objects that fault when they are used. While a TFilledFrees lives, what the program deletes is
// filled with a pattern and held back from the heap instead of being freed: a pointer kept to a deleted
// object then reads the pattern (a virtual call or a pointer field through it faults at once) and never
// a new object that the heap put in its place. The held memory is freed when the object goes.
//
// The header defines the program's global operator new and delete: include it in one source file of a
// test program only.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace filledfrees {

// 0xFEFEFEFE lies in the part of the address space that a 32-bit program's user code cannot touch.
constexpr unsigned char Pattern = 0xFE;
constexpr size_t Capacity = size_t(1) << 16;
inline bool Filling = false;
inline void* Held[Capacity];
inline size_t HeldCount = 0;

}  // namespace filledfrees

class TFilledFrees {
public:
  TFilledFrees() { filledfrees::Filling = true; }
  ~TFilledFrees() {
    filledfrees::Filling = false;
    for (size_t i = 0; i < filledfrees::HeldCount; ++i) std::free(filledfrees::Held[i]);
    filledfrees::HeldCount = 0;
  }
  TFilledFrees(const TFilledFrees&) = delete;
  TFilledFrees& operator=(const TFilledFrees&) = delete;

  // True while every held block still holds only the pattern: a stray write after a free (not only a
  // read) shows here.
  static bool FreedMemoryUntouched() {
    for (size_t i = 0; i < filledfrees::HeldCount; ++i) {
      const auto* p = static_cast<const unsigned char*>(filledfrees::Held[i]);
      for (size_t k = 0, n = _msize(filledfrees::Held[i]); k < n; ++k)
        if (p[k] != filledfrees::Pattern) return false;
    }
    return true;
  }
};

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

namespace filledfrees {

inline void Release(void* p) {
  if (!p) return;
  // Once the store is full the rest is freed as usual (unfilled).
  if (Filling && HeldCount < Capacity) {
    std::memset(p, Pattern, _msize(p));
    Held[HeldCount++] = p;
    return;
  }
  std::free(p);
}

}  // namespace filledfrees

void operator delete(void* p) noexcept { filledfrees::Release(p); }
void operator delete(void* p, std::size_t) noexcept { filledfrees::Release(p); }
