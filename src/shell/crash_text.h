// Text building into a caller's fixed buffer, without allocation, so that the
// fault handler and the map reader can format their output after a crash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vv::shell {

// Appends to `buf` (capacity `cap`, always kept zero-terminated); text that
// does not fit is dropped.
class TextOut {
 public:
  TextOut(char* buf, size_t cap) : buf_(buf), cap_(cap) {
    if (cap_ > 0) buf_[0] = '\0';
  }

  void Put(char c) {
    if (len_ + 1 < cap_) {
      buf_[len_++] = c;
      buf_[len_] = '\0';
    }
  }
  void Put(const char* s) {
    while (s && *s) Put(*s++);
  }
  // Upper-case hexadecimal, zero-padded to at least `min_digits` digits.
  void Hex(uint64_t v, int min_digits) {
    char digits[16];
    int n = 0;
    do {
      digits[n++] = "0123456789ABCDEF"[v & 0xF];
      v >>= 4;
    } while (v != 0);
    for (int i = n; i < min_digits; ++i) Put('0');
    while (n > 0) Put(digits[--n]);
  }
  void Dec(int64_t v) {
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    if (v < 0) Put('-');
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (n > 0) Put(digits[--n]);
  }

  size_t size() const { return len_; }

 private:
  char* buf_;
  size_t cap_;
  size_t len_ = 0;
};

}  // namespace vv::shell
