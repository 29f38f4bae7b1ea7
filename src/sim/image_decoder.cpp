/*
 * Reads a device session area back into its header and per-session records, and renders the result
 * as JSON. Byte 0 holds the session count and bytes 1-2 a big-endian size, followed by one
 * big-endian address per session. Each address, taken relative to base, points to a two-byte total
 * followed by twelve-byte records that run to the next session's address. Any error stops
 * decoding, keeping the sessions already read and setting error.
 */
#include "image_decoder.h"

#include <algorithm>

#include "json_out.h"

namespace lumivex::sim {
namespace {
constexpr std::size_t kCodes = 12;
constexpr std::uint8_t kLastSegment = 0x80;  // code byte 7
constexpr std::uint8_t kKindMask = 0x60;     // code byte 9

// Big-endian: for example, bytes 0x12 and 0x34 give 0x1234. The caller keeps at+1 in range.
std::uint16_t word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
}  // namespace

DecodedImage decodeImage(std::span<const std::uint8_t> img, std::uint16_t base, bool utility) {
    DecodedImage d;
    d.base = base;
    if (img.size() < 3) {
        d.error = "image too short";
        return d;
    }
    // An erased image is recognised before its header is read, so it is not taken as 255 sessions;
    // it returns with no sessions.
    if (std::all_of(img.begin(), img.end(), [](std::uint8_t b) { return b == 0xFF; })) {
        d.erased = true;
        return d;
    }
    // The trailer's size and base are the image's last four bytes, read apart from the sessions.
    if (utility && img.size() >= 4) {
        d.trailerSize = word(img, img.size() - 4);
        d.trailerBase = word(img, img.size() - 2);
    }
    d.count = img[0];
    d.size = word(img, 1);
    std::vector<std::uint16_t> addresses;
    for (int i = 0; i < d.count; ++i) {
        // Entry i sits at 3+2i; for example, two sessions need bytes 3..6, so seven in all.
        std::size_t at = 3 + 2 * static_cast<std::size_t>(i);
        if (at + 2 > img.size()) {
            d.error = "address table cut short";
            return d;
        }
        addresses.push_back(word(img, at));
    }
    for (int i = 0; i < d.count; ++i) {
        DecodedSession s;
        s.address = addresses[static_cast<std::size_t>(i)];
        // For example, with base 0x8000 and a 100-byte image, address 0x8063 is offset 99, and
        // 99+2 exceeds 100.
        if (s.address < base || static_cast<std::size_t>(s.address - base) + 2 > img.size()) {
            d.error = "session address outside the image";
            return d;
        }
        std::size_t at = static_cast<std::size_t>(s.address - base);
        s.totalSeconds = word(img, at);
        at += 2;
        std::size_t end = img.size();
        bool last = i + 1 == d.count;
        // Sessions before the last end where the next one starts, or at the image's end if that
        // comes first.
        if (!last)
            end = std::min(
                end, static_cast<std::size_t>(addresses[static_cast<std::size_t>(i + 1)] - base));
        // A tail shorter than a whole record is ignored.
        while (at + kCodes <= end) {
            std::vector<std::uint8_t> rec(img.begin() + static_cast<std::ptrdiff_t>(at),
                                          img.begin() + static_cast<std::ptrdiff_t>(at + kCodes));
            at += kCodes;
            bool regular = (rec[9] & kKindMask) == 0;
            bool fill =
                std::all_of(rec.begin(), rec.end(), [](std::uint8_t b) { return b == 0xFF; });
            // Only the last session ends at fill; a fill record is dropped, while a marked regular
            // record is kept and then ends it.
            if (last && fill) break;
            s.records.push_back(rec);
            if (last && regular && (rec[7] & kLastSegment)) break;
        }
        d.sessions.push_back(std::move(s));
    }
    return d;
}

std::string DecodedImage::json() const {
    std::string out = "{\"base\":" + std::to_string(base) + ",\"count\":" + std::to_string(count) +
                      ",\"size\":" + std::to_string(size) +
                      ",\"erased\":" + (erased ? "true" : "false");
    // trailerBase is set together with trailerSize; sessions are always written, possibly as an
    // empty list.
    if (trailerSize)
        out += ",\"trailer\":[" + std::to_string(*trailerSize) + "," +
               std::to_string(*trailerBase) + "]";
    if (!error.empty()) out += ",\"error\":" + jsonText(error);
    out += ",\"sessions\":[";
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const auto& s = sessions[i];
        if (i) out += ',';
        out += "{\"address\":" + std::to_string(s.address) +
               ",\"total_seconds\":" + std::to_string(s.totalSeconds) + ",\"records\":[";
        for (std::size_t r = 0; r < s.records.size(); ++r) {
            if (r) out += ',';
            out += jsonBytes(s.records[r]);
        }
        out += "]}";
    }
    return out + "]}";
}

}  // namespace lumivex::sim
