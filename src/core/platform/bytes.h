/*
 * Each getter builds its value from the bytes lowest first and each putter splits it the same way,
 * so a field written and read back is unchanged; the signed and float forms reuse the unsigned
 * ones by reinterpreting bits.
 */
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace lumivex::platform {

// Little-endian field access for the program's record files. Every record is
// read and written field by field at a named offset, never by casting structs.

inline std::uint16_t getU16(std::span<const std::uint8_t> b, std::size_t off) {
    // Offsets are not checked, so the caller keeps off+1 inside the span; bytes 0x34, 0x12 give
    // 0x1234.
    return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}
inline std::int16_t getI16(std::span<const std::uint8_t> b, std::size_t off) {
    // The conversion keeps the bits, so 0xFFFF reads as -1.
    return static_cast<std::int16_t>(getU16(b, off));
}
inline std::uint32_t getU32(std::span<const std::uint8_t> b, std::size_t off) {
    // Each byte is widened to 32 bits before its shift, so the top byte lands in bit 31 without
    // going through a signed int.
    return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
           (static_cast<std::uint32_t>(b[off + 2]) << 16) |
           (static_cast<std::uint32_t>(b[off + 3]) << 24);
}
inline float getF32(std::span<const std::uint8_t> b, std::size_t off) {
    // The 32 bits go into the float unchanged, with no numeric conversion.
    return std::bit_cast<float>(getU32(b, off));
}

inline void putU16(std::span<std::uint8_t> b, std::size_t off, std::uint16_t v) {
    b[off] = static_cast<std::uint8_t>(v & 0xFF);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putI16(std::span<std::uint8_t> b, std::size_t off, std::int16_t v) {
    putU16(b, off, static_cast<std::uint16_t>(v));
}
inline void putU32(std::span<std::uint8_t> b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putF32(std::span<std::uint8_t> b, std::size_t off, float v) {
    putU32(b, off, std::bit_cast<std::uint32_t>(v));
}

}  // namespace lumivex::platform
