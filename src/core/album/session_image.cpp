/*
 * Lays out the byte image of a list of sessions as the device stores it, and cuts that image into
 * upload packets. rawImageSize and roundedImageSize fix the size. buildImage writes a header
 * (count byte, size word, one address word per session) followed by each session's total-seconds
 * word and its records' code bytes. buildImage copies code bytes as they stand, so records go
 * through prepareForUpload first. Words are written high byte first.
 */
#include "album/session_image.h"

#include <algorithm>
#include <sstream>

#include "session/segment_code.h"

namespace lumivex::album {
using session::SegmentRecord;

int rawImageSize(const std::vector<int>& recordCounts) {
    // Three header bytes (count, size word), then for each session its address word and its block;
    // e.g. one session of 5 records gives 3 + 2 + 62 = 67.
    int size = 3;
    for (int n : recordCounts)
        size += 2 + sessionBlockSize(n);
    return size;
}

int roundedImageSize(int rawSize, Area area) {
    int size = rawSize;
    // A Utility image whose last block would hold 124 to 127 bytes gets one more block for the
    // trailer: raw 252 leaves 124, so 380 rounds to 384, while raw 251 rounds to 256.
    if (area == Area::Utility && size % kImageBlock > kImageBlock - kTrailerSize - 1)
        size += kImageBlock;
    return (size + kImageBlock - 1) / kImageBlock * kImageBlock;
}

void prepareForUpload(std::vector<SegmentRecord>& records) {
    const int count = static_cast<int>(records.size());
    for (int n = 1; n <= count; ++n) {
        SegmentRecord& r = records[static_cast<std::size_t>(n - 1)];
        r.SegNum = static_cast<std::int16_t>(n);
        if (!r.isRegular()) continue;
        session::applyCode(r);
        // Only the record at the last position gets the bit, and only if it is regular; every
        // other regular record has it cleared, so a bit left from an earlier order goes away.
        if (n >= count) {
            r.Codes[7] |= session::bits::kLastSegment;
        } else {
            r.Codes[7] &= static_cast<std::uint8_t>(~session::bits::kLastSegment);
        }
    }
}

std::uint16_t totalSeconds(const std::vector<SegmentRecord>& records) {
    std::int64_t sum = 0;
    for (const SegmentRecord& r : records) {
        if (!r.isRegular()) continue;
        // Codes[0] times four to the power of the low two bits of Codes[6] gives tenths; e.g. 25
        // with bits 1 is 100 tenths, 10 seconds. Each record is cut to whole seconds before it is
        // added.
        std::int64_t tenths = std::int64_t{r.Codes[0]} << (2 * (r.Codes[6] & 3));
        sum += tenths / 10;
    }
    return static_cast<std::uint16_t>(std::min<std::int64_t>(sum, 0xFFFF));
}

namespace {

void putWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

std::optional<SessionImage> buildImage(const std::vector<std::vector<SegmentRecord>>& sessions,
                                       Area area) {
    std::vector<int> counts;
    for (const auto& s : sessions)
        counts.push_back(static_cast<int>(s.size()));
    SessionImage img;
    img.area = area;
    img.sessions = static_cast<int>(sessions.size());
    img.rawSize = rawImageSize(counts);
    img.size = roundedImageSize(img.rawSize, area);
    // Checked before the base is derived or any byte is allocated.
    if (img.size > kImageCapacity) return std::nullopt;
    img.base =
        area == Area::Primary ? kPrimaryBase : static_cast<std::uint16_t>(kUtilityEnd - img.size);

    img.bytes.assign(static_cast<std::size_t>(img.size), 0xFF);
    auto& b = img.bytes;
    b[kImageCount] = static_cast<std::uint8_t>(img.sessions);
    putWord(b, kImageSize, img.size);
    // Session blocks begin right after the address table, and the addresses are absolute; e.g. two
    // Primary sessions put the first block at 0x8000 + 7 = 0x8007.
    std::size_t at = kImageAddresses + 2 * sessions.size();
    int address = img.base + static_cast<int>(at);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        putWord(b, kImageAddresses + 2 * i, address);
        address += sessionBlockSize(counts[i]);
    }
    for (const auto& s : sessions) {
        putWord(b, at, totalSeconds(s));
        at += 2;
        for (const SegmentRecord& r : s) {
            std::copy(r.Codes.begin(), r.Codes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
            at += r.Codes.size();
        }
    }
    if (area == Area::Utility) {
        // The trailer takes the last four bytes: the size word, then the base word.
        putWord(b, b.size() - 4, img.size);
        putWord(b, b.size() - 2, img.base);
        img.sentBytes = img.size;
    } else {
        const int packet = static_cast<int>(link::kDataBytes);
        // Primary stops after the packet that holds the last block byte: raw 67 with 64-byte
        // packets sends 128 bytes.
        img.sentBytes = (img.rawSize + packet - 1) / packet * packet;
    }
    return img;
}

SessionImage eraseImage() {
    SessionImage img;
    img.area = Area::Utility;
    img.size = kImageBlock;
    // One 0xFF block just below the Utility end, at 0xCD80, sent whole.
    img.base = kUtilityEnd - kImageBlock;
    img.bytes.assign(kImageBlock, 0xFF);
    img.sentBytes = kImageBlock;
    return img;
}

std::vector<link::DevicePacket> imageDataPackets(const SessionImage& image) {
    std::vector<link::DevicePacket> packets;
    // The sent length never exceeds the byte vector; a short last slice keeps its 0xFF padding.
    const std::size_t sent =
        std::min<std::size_t>(static_cast<std::size_t>(image.sentBytes), image.bytes.size());
    for (std::size_t at = 0; at < sent; at += link::kDataBytes) {
        std::array<std::uint8_t, link::kDataBytes> data;
        data.fill(0xFF);
        std::copy_n(image.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min(link::kDataBytes, sent - at), data.begin());
        packets.push_back(link::uploadDataPacket(data));
    }
    return packets;
}

std::string includeText(const std::vector<std::vector<SegmentRecord>>& sessions, int roundedSize) {
    const char* crlf = "\r\n";
    std::ostringstream out;
    out << "TopSeshnNum\tEqu\t" << sessions.size() << crlf << crlf;
    out << "*Number of Sessions:" << crlf << "\tDc.B\tTopSeshnNum" << crlf << crlf;
    out << "*Size of session UpLoad:" << crlf << "\tDc.W\t" << roundedSize << crlf << crlf;
    out << "*SeshnAddrs:" << crlf;
    // The address table names the labels LumSes1Start onward, which the blocks below define in the
    // same order.
    for (std::size_t i = 1; i <= sessions.size(); ++i)
        out << "\tDc.W\tLumSes" << i << "Start" << crlf;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        out << crlf << "LumSes" << i + 1 << "Start:" << crlf;
        out << "\tDc.W\t" << totalSeconds(sessions[i]) << crlf;
        for (const SegmentRecord& r : sessions[i]) {
            out << "\tDc.B\t";
            for (std::size_t c = 0; c < r.Codes.size(); ++c)
                out << (c ? "," : "") << int(r.Codes[c]);
            out << crlf;
        }
    }
    return out.str();
}

}  // namespace lumivex::album
