#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/device_packet.h"
#include "session/segment_record.h"

namespace lumivex::album {

// The device's two session areas. The Primary area starts at a fixed
// address; the Utility area ends at one, so its image is placed below it.
enum class Area { Primary, Utility };

inline constexpr int kImageCapacity = 19968;  // 156 blocks of 128 bytes
inline constexpr int kImageBlock = 128;
inline constexpr std::uint16_t kPrimaryBase = 0x8000;
inline constexpr std::uint16_t kUtilityEnd = 0xCE00;
// The Utility image ends in its size and base address, so the device can
// find the area's start from its end.
inline constexpr int kTrailerSize = 4;

// Image header: session count, rounded size, then one address per session.
enum ImageOffset : std::size_t { kImageCount = 0, kImageSize = 1, kImageAddresses = 3 };
static_assert(kImageAddresses == kImageSize + 2);

// Sizes in bytes.
inline int sessionBlockSize(int records) {
    return 2 + 12 * records;
}
int rawImageSize(const std::vector<int>& recordCounts);
// The size after rounding up to whole blocks; the Utility area keeps the
// last four bytes free for its trailer.
int roundedImageSize(int rawSize, Area area);

// The upload form of preparing a record: renumbered, code bytes rebuilt from
// the fields, the last-segment bit set on the last record only. No soft-on or
// soft-off bits are added and no first-segment marking is done; special
// records keep their code bytes.
void prepareForUpload(std::vector<session::SegmentRecord>& records);

// The total-time word of a session block: whole seconds the device plays.
// Special records take no time; a sum beyond the word is held at 65535.
std::uint16_t totalSeconds(const std::vector<session::SegmentRecord>& records);

// The byte image of a list of sessions as the device stores it.
struct SessionImage {
    Area area = Area::Primary;
    int sessions = 0;
    int rawSize = 0;  // header and session blocks
    int size = 0;     // rounded
    std::uint16_t base = kPrimaryBase;
    // The bytes up to the rounded size: header, blocks, 0xFF fill and, for
    // the Utility area, the trailer.
    std::vector<std::uint8_t> bytes;
    // The bytes that are sent: the Primary area stops after the data packet
    // that holds the last block byte; the Utility area sends the whole size.
    int sentBytes = 0;
};

// Builds the image of prepared sessions; none when it exceeds the capacity.
// An include file is laid out as the Primary area.
std::optional<SessionImage> buildImage(
    const std::vector<std::vector<session::SegmentRecord>>& sessions, Area area);
// The image that clears the Utility area: one block of 0xFF, trailer included.
SessionImage eraseImage();

// The data packets carrying the image's sent bytes, 64 bytes each.
std::vector<link::DevicePacket> imageDataPackets(const SessionImage& image);

// The assembler include file of the image (lines ended by CR LF).
std::string includeText(const std::vector<std::vector<session::SegmentRecord>>& sessions,
                        int roundedSize);

}  // namespace lumivex::album
