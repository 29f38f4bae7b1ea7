#include "wire_file_port.h"

#include <cerrno>

#include "platform/files.h"

namespace lumivex::qt {

platform::OpenError WireFilePort::open(int, std::string_view) {
    if (file_) return platform::OpenError::AlreadyOpen;
    file_ = std::fopen(path_.string().c_str(), "wb");
    if (!file_) {
        error_ = platform::systemErrorText(errno);
        return platform::OpenError::Other;
    }
    lost_ = false;
    return platform::OpenError::None;
}

void WireFilePort::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// A wire file is only ever named by its path.
std::string WireFilePort::describe(int) const {
    return path_.string();
}

void WireFilePort::write(std::span<const std::uint8_t> bytes) {
    if (!file_ || lost_) return;
    // Each write reaches the file at once, so a full disk ends the transfer
    // like a port that is gone instead of a file cut short.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0) {
        error_ = platform::systemErrorText(errno);
        lost_ = true;
    }
}

}  // namespace lumivex::qt
