#include "utf8.h"

#include "utf8_avx2.h"

#include <cstdint>
#include <cstring>

namespace ombrix {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Skips whole 16-byte blocks of ASCII, the common case of a document.
const unsigned char* skip_ascii_blocks(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 16) {
    std::uint64_t first, second;
    std::memcpy(&first, p, 8);
    std::memcpy(&second, p + 8, 8);
    if ((first | second) & high_bits) break;
    p += 16;
  }
  return p;
}

// Length of the well-formed sequence starting at `p` (lead byte >= 0x80), or
// 0 when it is ill-formed.
int sequence_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  int length;
  unsigned char second_low = 0x80, second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // overlong
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // overlong
    if (lead == 0xF4) second_high = 0x8F;  // past U+10FFFF
  } else {
    return 0;  // continuation byte, overlong C0/C1, or F5..FF
  }
  if (end - p < length) return 0;
  if (p[1] < second_low || p[1] > second_high) return 0;
  for (int i = 2; i < length; ++i) {
    if (!is_continuation(p[i])) return 0;
  }
  return length;
}

}  // namespace

bool is_valid_utf8_scalar(std::string_view bytes) noexcept {
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  while (p < end) {
    p = skip_ascii_blocks(p, end);
    while (p < end && *p < 0x80) ++p;
    if (p == end) break;
    const int length = sequence_length(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

std::size_t complete_prefix_length(std::string_view bytes) noexcept {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if (byte < 0x80) return size;
    if (byte < 0xC0) continue;  // continuation: look further back for its lead
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return length > back ? size - back : size;
  }
  return size;
}

bool is_valid_utf8(std::string_view bytes) noexcept {
  static const bool use_avx2 = has_avx2();
  return use_avx2 ? is_valid_utf8_avx2(bytes) : is_valid_utf8_scalar(bytes);
}

}  // namespace ombrix
