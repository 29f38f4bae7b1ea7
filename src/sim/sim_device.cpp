/*
 * Simulates the device end of the serial link. receive appends bytes to buf_, frameLength judges
 * whether the head starts a frame and how long it is, and cut removes the frame, classifies it and
 * tests its check word. apply then changes the kept state, but only for frames with a valid check.
 * Bytes that start no frame collect as noise and are logged as one entry. Upload frames build a
 * section that endSection files by address, and stateJson reports all of it.
 */
#include "sim_device.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "json_out.h"
#include "link/device_packet.h"

namespace lumivex::sim {
namespace cmd = link::command;
namespace {
constexpr std::uint8_t kSync = link::kSync, kRealTime = link::kRealTime, kUpload = link::kUpload;
constexpr std::uint8_t kSummed = 0x9A, kPlain = 0xAA;
constexpr std::uint16_t kPrimaryBase = 0x8000, kUtilityEnd = 0xCE00, kSoundBase = 0xCE00;
constexpr std::size_t kTable = 256;

// Null for any code that is not a real-time command, which frameLength uses to reject the header.
const char* realTimeKind(std::uint8_t c) {
    switch (c) {
        case cmd::kStop:
            return "stop";
        case cmd::kPreview:
            return "preview";
        case cmd::kRunSegment:
            return "run";
        case cmd::kBiofeedback1:
            return "bf1";
        case cmd::kBiofeedback2:
            return "bf2";
        case cmd::kBiofeedback2Default:
            return "bf2_default";
        case cmd::kSpecialValues:
            return "special";
        case cmd::kSpecialValuesDefault:
            return "special_default";
        default:
            return nullptr;
    }
}

// Whole frame length, header and check word included; an unknown code gives nothing, and
// frameLength then drops the head byte as noise.
std::optional<std::size_t> uploadLength(std::uint8_t c) {
    switch (c) {
        case cmd::kStart:
            return 3;
        case cmd::kUnlock:
            return 9;
        case cmd::kAddress:
            return 7;
        case cmd::kData:
            return 69;
        case cmd::kEnd:
            return 7;
        default:
            return std::nullopt;
    }
}

const char* uploadKind(std::uint8_t c) {
    switch (c) {
        case cmd::kStart:
            return "start";
        case cmd::kUnlock:
            return "unlock";
        case cmd::kAddress:
            return "address";
        case cmd::kData:
            return "data";
        case cmd::kEnd:
            return "end";
        default:
            return "unknown";
    }
}

// Milliseconds with a tenth, so frames read apart never share a time.
std::string msText(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

std::string optBytes(const std::optional<std::vector<std::uint8_t>>& b) {
    return b ? jsonBytes(*b) : "null";
}
}  // namespace

// The length of the frame at the head of the buffer: 0 when the head byte
// starts no frame, nothing when more bytes are needed to tell.
std::optional<std::size_t> SimDevice::frameLength() const {
    if (buf_.empty()) return std::nullopt;
    if (buf_[0] == kPlain) {
        if (buf_.size() < 3) return std::nullopt;
        return (buf_[1] == kPlain && buf_[2] == 0x01) ? 9 : 0;
    }
    // A sync byte followed by an unknown second byte gives 0, so only that byte is dropped and
    // scanning resumes at the next one, which may itself start a frame.
    if (buf_[0] != kSync) return 0;
    if (buf_.size() < 3) return std::nullopt;
    if (buf_[1] == kSummed) return 9;
    if (buf_[1] == kRealTime) {
        if (!realTimeKind(buf_[2])) return 0;
        // Stop carries no payload: 3 header bytes plus 2 check bytes make 5.
        return buf_[2] == cmd::kStop ? 5 : 17;
    }
    if (buf_[1] == kUpload) {
        auto len = uploadLength(buf_[2]);
        return len ? *len : 0;
    }
    return 0;
}

SimDevice::Frame SimDevice::cut(std::size_t len) {
    Frame f;
    f.bytes.assign(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(len));
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(len));
    const auto& b = f.bytes;
    // Plain frames have no check word, so checkValid stays true and they are always applied.
    if (b[0] == kPlain) {
        f.kind = "relay_plain";
        f.hasCheck = false;
        f.payloadFrom = 0;
        f.payloadLen = 9;
        return f;
    }
    if (b[1] == kSummed) {
        f.kind = "relay_summed";
        f.payloadFrom = 0;
        f.payloadLen = 9;
        unsigned sum = 0;
        // For example, if the first seven bytes add to 0x0250, the frame must end in 0x02, 0x50.
        for (std::size_t i = 0; i < 7; ++i)
            sum += b[i];
        f.checkValid = sum == static_cast<unsigned>(b[7] * 256 + b[8]);
        return f;
    }
    f.kind = b[1] == kRealTime ? realTimeKind(b[2]) : uploadKind(b[2]);
    // The upload start frame is only its 3-byte header, so payloadLen stays 0 and no check is
    // made.
    if (b[1] == kUpload && b[2] == cmd::kStart) {
        f.hasCheck = false;
        return f;
    }
    // Payload lies between the 3-byte header and the 2-byte check word: a 17-byte real-time frame
    // holds 12 bytes, a 69-byte data frame 64.
    f.payloadLen = len - 5;
    // The check covers every byte before the last two, which are read high byte first for the
    // comparison.
    auto sum = link::checkWord(std::span<const std::uint8_t>(b).first(len - 2));
    f.checkValid = sum == static_cast<std::uint16_t>(b[len - 2] << 8 | b[len - 1]);
    return f;
}

void SimDevice::receive(const std::uint8_t* bytes, std::size_t n, double nowMs) {
    buf_.insert(buf_.end(), bytes, bytes + n);
    auto flushNoise = [&] {
        if (noise_.empty()) return;
        if (log)
            log("{\"t\":" + msText(nowMs) + ",\"kind\":\"noise\",\"bytes\":" + jsonBytes(noise_) +
                "}");
        noise_.clear();
    };
    while (true) {
        // Stops when more bytes are needed; what remains in buf_ waits for the next call.
        auto len = frameLength();
        if (!len) break;
        if (*len == 0) {
            noise_.push_back(buf_.front());
            buf_.erase(buf_.begin());
            continue;
        }
        if (buf_.size() < *len) break;
        // Noise is logged before this frame's line so log entries follow the order of the stream.
        flushNoise();
        Frame f = cut(*len);
        ++frames_;
        // Frames with a wrong check are counted and logged but never applied.
        if (!f.checkValid) ++badFrames_;
        if (log) {
            std::span<const std::uint8_t> payload(f.bytes.data() + f.payloadFrom, f.payloadLen);
            std::string line =
                "{\"t\":" + msText(nowMs) + ",\"kind\":\"" + f.kind +
                "\",\"code\":" + std::to_string(f.bytes[2]) + ",\"payload\":" + jsonBytes(payload) +
                ",\"check\":" + (f.hasCheck ? (f.checkValid ? "true" : "false") : "null") +
                ",\"length\":" + std::to_string(f.bytes.size()) + "}";
            log(line);
        }
        if (f.checkValid) apply(f);
    }
    flushNoise();
}

void SimDevice::apply(const Frame& f) {
    // Every valid frame marks the state changed, relays and frames that only record an upload
    // error included.
    changed_ = true;
    const auto& b = f.bytes;
    std::vector<std::uint8_t> payload(
        b.begin() + static_cast<std::ptrdiff_t>(f.payloadFrom),
        b.begin() + static_cast<std::ptrdiff_t>(f.payloadFrom + f.payloadLen));
    if (f.kind == "relay_summed" || f.kind == "relay_plain") {
        ++relays_;
        return;
    }
    if (b[1] == kRealTime) {
        switch (b[2]) {
            case cmd::kStop:
                playing_ = false;
                break;
            case cmd::kPreview:
                preview_ = payload;
                playing_ = true;
                break;
            case cmd::kRunSegment:
                run_ = payload;
                playing_ = true;
                break;
            case cmd::kBiofeedback1:
                bfFirst_ = payload;
                break;
            case cmd::kBiofeedback2:
            case cmd::kBiofeedback2Default: {
                std::vector<std::uint8_t> block =
                    bfFirst_ ? *bfFirst_ : std::vector<std::uint8_t>(12, 0);
                block.insert(block.end(), payload.begin(), payload.end());
                bf_ = block;
                if (b[2] == cmd::kBiofeedback2Default) bfDefault_ = block;
                break;
            }
            case cmd::kSpecialValues:
                special_ = payload;
                break;
            case cmd::kSpecialValuesDefault:
                special_ = specialDefault_ = payload;
                break;
        }
        return;
    }
    switch (b[2]) {
        // Start drops any partly built section and the unlock, so each upload begins locked.
        case cmd::kStart:
            unlocked_ = false;
            address_.reset();
            section_.clear();
            dataPackets_ = 0;
            break;
        case cmd::kUnlock:
            unlocked_ = true;
            break;
        case cmd::kAddress:
            // Read high byte first; a new address discards data gathered for the previous one
            // without storing it.
            address_ = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
            section_.clear();
            dataPackets_ = 0;
            break;
        case cmd::kData:
            if (!address_) {
                uploadErrors_.push_back("data before an address");
                break;
            }
            section_.insert(section_.end(), payload.begin(), payload.end());
            ++dataPackets_;
            break;
        case cmd::kEnd:
            endSection(static_cast<std::uint16_t>(payload[0] << 8 | payload[1]));
            break;
    }
}

void SimDevice::endSection(std::uint16_t announced) {
    if (!address_) {
        uploadErrors_.push_back("end before an address");
        return;
    }
    // A count mismatch is recorded, but the section is still stored.
    if (announced != dataPackets_) {
        uploadErrors_.push_back("end announces " + std::to_string(announced) + " data packets, " +
                                std::to_string(dataPackets_) + " arrived");
    }
    std::uint16_t at = *address_;
    std::size_t end = at + section_.size();
    // After an unlock every section goes to code_ by address, whatever its area; endSection leaves
    // unlocked_ set, and only a start frame clears it.
    if (unlocked_) {
        code_[at] = section_;
    } else if (at == kPrimaryBase) {
        primary_ = decodeImage(section_, at, false);
    } else if (at == kSoundBase) {
        soundTables_.clear();
        // Split into 256-byte tables; a trailing part shorter than 256 bytes is dropped.
        for (std::size_t i = 0; i + kTable <= section_.size(); i += kTable) {
            soundTables_.emplace_back(section_.begin() + static_cast<std::ptrdiff_t>(i),
                                      section_.begin() + static_cast<std::ptrdiff_t>(i + kTable));
        }
    } else if (at > kPrimaryBase && end == kUtilityEnd) {
        utility_ = decodeImage(section_, at, true);
    } else {
        // A later section at the same address replaces the earlier one.
        code_[at] = section_;
    }
    // After this, a second end frame with no new address is reported as "end before an address".
    address_.reset();
    section_.clear();
    dataPackets_ = 0;
}

std::string SimDevice::stateJson() const {
    std::string out =
        "{\"frames\":" + std::to_string(frames_) + ",\"bad_frames\":" + std::to_string(badFrames_) +
        ",\"relays\":" + std::to_string(relays_) + ",\"playing\":" + (playing_ ? "true" : "false") +
        ",\"preview\":" + optBytes(preview_) + ",\"run\":" + optBytes(run_) +
        ",\"bf\":" + optBytes(bf_) + ",\"bf_default\":" + optBytes(bfDefault_) +
        ",\"special\":" + optBytes(special_) + ",\"special_default\":" + optBytes(specialDefault_) +
        ",\"primary\":" + (primary_ ? primary_->json() : "null") +
        ",\"utility\":" + (utility_ ? utility_->json() : "null") + ",\"sound_tables\":[";
    for (std::size_t i = 0; i < soundTables_.size(); ++i)
        out += (i ? "," : "") + jsonBytes(soundTables_[i]);
    out += "],\"code\":[";
    bool first = true;
    // code_ is a map, so entries come out in ascending address order.
    for (const auto& [address, bytes] : code_) {
        out += (first ? "" : ",") + std::string("{\"address\":") + std::to_string(address) +
               ",\"bytes\":" + jsonBytes(bytes) + "}";
        first = false;
    }
    out += "],\"upload_errors\":[";
    for (std::size_t i = 0; i < uploadErrors_.size(); ++i)
        out += (i ? "," : "") + jsonText(uploadErrors_[i]);
    return out + "]}";
}

}  // namespace lumivex::sim
