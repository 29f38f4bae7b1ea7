/*
 * Converts between the 71-byte packed form of a code-file record and CodeRecord, reading and
 * writing each field at its header offset through the platform byte helpers.
 */
#include "album/srec_code_record.h"

#include <algorithm>

#include "platform/bytes.h"

namespace lumivex::album {

CodeRecord decodeCodeRecord(std::span<const std::uint8_t, kCodeRecordSize> bytes) {
    CodeRecord r;
    r.section = platform::getI16(bytes, kCodeSection);
    // Stored unsigned, the address is reinterpreted as signed; encodeCodeRecord casts it back.
    r.address = static_cast<std::int32_t>(platform::getU32(bytes, kCodeAddress));
    std::copy_n(bytes.begin() + kCodeData, kCodeDataBytes, r.data.begin());
    r.spare = bytes[kCodeSpare];
    return r;
}

void encodeCodeRecord(const CodeRecord& record, std::span<std::uint8_t, kCodeRecordSize> out) {
    platform::putI16(out, kCodeSection, record.section);
    platform::putU32(out, kCodeAddress, static_cast<std::uint32_t>(record.address));
    std::copy(record.data.begin(), record.data.end(), out.begin() + kCodeData);
    out[kCodeSpare] = record.spare;
}

}  // namespace lumivex::album
