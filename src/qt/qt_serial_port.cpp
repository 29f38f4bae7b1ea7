/*
 * Maps the device's four port numbers to system serial devices, and drives one of them through
 * QSerialPort behind the SerialPort interface. PortMap::fromPorts sorts the ports the system lists
 * (on Windows it uses COM1 to COM4), lets the LUMIVEX_COM1 to LUMIVEX_COM4 environment variables
 * override each slot, and attaches system descriptions. QtSerialPort opens a slot by number with
 * parsed settings, writes and flushes at once, hands received data on in whole chunks, and marks
 * the line lost when the device goes away. Once the line is lost, writes are dropped and no bytes
 * count as unsent until the port opens again.
 */
#include "qt_serial_port.h"

#include <QSerialPortInfo>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/numtext.h"

#ifdef Q_OS_LINUX
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lumivex::qt {

namespace {
// USB adapters first, then the built-in ports in number order.
int devicePriority(const std::string& path) {
    // A plain substring match: /dev/ttyUSB0 ranks 0, /dev/ttyACM0 ranks 1 and /dev/ttyS0 ranks 2.
    if (path.find("ttyUSB") != std::string::npos) return 0;
    if (path.find("ttyACM") != std::string::npos) return 1;
    return 2;
}

// The system's description of a device given by any path to it (a link in
// /dev/serial/by-id, say).
std::string descriptionOf(const std::string& device,
                          const std::vector<PortMap::SystemPort>& ports) {
    // canonical() resolves links, so a by-id entry matches the device it points to; if it fails,
    // only the path as given is compared, and a device with no match gets an empty description.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(device, ec);
    for (const auto& p : ports)
        if (p.path == device || (!ec && p.path == real.string())) return p.description;
    return {};
}

int systemAccessError(const std::string& device) {
#ifdef Q_OS_UNIX
    // Gives errno only when read-write access is refused; 0 means access is allowed or, off Unix,
    // that nothing was checked.
    if (::access(device.c_str(), R_OK | W_OK) != 0) return errno;
#else
    (void)device;
#endif
    return 0;
}
}  // namespace

PortMap PortMap::detect() {
    std::vector<SystemPort> ports;
    for (const auto& info : QSerialPortInfo::availablePorts())
        ports.push_back({info.systemLocation().toStdString(), info.description().toStdString()});
    return fromPorts(ports);
}

PortMap PortMap::fromPorts(const std::vector<SystemPort>& ports) {
    PortMap map;
#ifdef Q_OS_WIN
    // On Windows the slots are simply COM1 to COM4, whatever ports the system lists.
    for (int i = 0; i < kSlots; ++i)
        map.devices_[static_cast<std::size_t>(i)] = "COM" + std::to_string(i + 1);
#else
    std::vector<std::string> found;
    for (const auto& p : ports)
        found.push_back(p.path);
    // For example, ttyS10, ttyACM0, ttyS2 and ttyUSB1 sort to ttyUSB1, ttyACM0, ttyS2 and ttyS10.
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        int pa = devicePriority(a), pb = devicePriority(b);
        if (pa != pb) return pa < pb;
        if (a.size() != b.size()) return a.size() < b.size();  // ttyS2 before ttyS10
        return a < b;
    });
    for (int i = 0; i < kSlots; ++i) {
        auto slot = static_cast<std::size_t>(i);
        // Slots beyond the ports found fall back by slot index; with two ports found, slots 3 and
        // 4 become /dev/ttyS2 and /dev/ttyS3.
        map.devices_[slot] = slot < found.size() ? found[slot] : "/dev/ttyS" + std::to_string(i);
    }
#endif
    for (int i = 1; i <= kSlots; ++i) {
        std::string name = "LUMIVEX_COM" + std::to_string(i);
        // A non-empty variable replaces the slot's device; setDevice clears the description, and
        // the next line fills it in again for whichever device ends up in the slot.
        if (const char* v = std::getenv(name.c_str()); v && *v) map.setDevice(i, v);
        map.setDescription(i, descriptionOf(map.device(i), ports));
    }
    return map;
}

const std::string& PortMap::device(int number) const {
    // A number out of range gets a reference to a static empty string, so callers always receive a
    // valid reference.
    static const std::string none;
    if (number < 1 || number > kSlots) return none;
    return devices_[static_cast<std::size_t>(number - 1)];
}

void PortMap::setDevice(int number, std::string path) {
    if (number < 1 || number > kSlots) return;
    devices_[static_cast<std::size_t>(number - 1)] = std::move(path);
    descriptions_[static_cast<std::size_t>(number - 1)].clear();
    // A device set here is described by slot number, not by path alone; setNamedDevice sets the
    // flag again afterwards.
    named_[static_cast<std::size_t>(number - 1)] = false;
}

void PortMap::setNamedDevice(int number, std::string path) {
    setDevice(number, std::move(path));
    if (number >= 1 && number <= kSlots) named_[static_cast<std::size_t>(number - 1)] = true;
}

bool PortMap::namedByPath(int number) const {
    return number >= 1 && number <= kSlots && named_[static_cast<std::size_t>(number - 1)];
}

const std::string& PortMap::description(int number) const {
    static const std::string none;
    if (number < 1 || number > kSlots) return none;
    return descriptions_[static_cast<std::size_t>(number - 1)];
}

void PortMap::setDescription(int number, std::string text) {
    if (number >= 1 && number <= kSlots)
        descriptions_[static_cast<std::size_t>(number - 1)] = std::move(text);
}

std::optional<int> PortMap::slotName(const std::string& text) {
    // Accepts only four-character text whose first three characters match COM by iequals and whose
    // digit is 1 to 4: "COM3" gives 3, while "COM5" and "COM10" give nothing.
    if (text.size() == 4 && platform::iequals(text.substr(0, 3), "COM") && text[3] >= '1' &&
        text[3] <= '4') {
        return text[3] - '0';
    }
    return std::nullopt;
}

QtSerialPort::QtSerialPort(PortMap map, QObject* parent)
    : QObject(parent), accessError(systemAccessError), map_(std::move(map)) {
    connect(&serial_, &QSerialPort::readyRead, this, &QtSerialPort::readChunks);
    connect(&serial_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort() {
    if (serial_.isOpen()) serial_.close();
}

std::string QtSerialPort::describe(int number) const {
    std::string name = "COM" + std::to_string(number);
    const std::string& dev = map_.device(number);
    // A slot named by path shows that path alone; otherwise it shows the number followed by the
    // device and, if known, its description in parentheses, or just the number when the device is
    // empty or has that very name.
    if (map_.namedByPath(number)) return dev;
    if (dev.empty() || dev == name) return name;
    const std::string& what = map_.description(number);
    return name + " (" + dev + (what.empty() ? "" : ", " + what) + ")";
}

platform::OpenError QtSerialPort::open(int number, std::string_view settingsText) {
    if (serial_.isOpen()) {
        errorText_ = "Port already open";
        return platform::OpenError::AlreadyOpen;
    }
    auto settings = platform::parsePortSettings(settingsText);
    const std::string& dev = map_.device(number);
    // An unknown slot and settings that cannot be parsed both report InvalidPort.
    if (dev.empty() || !settings) {
        errorText_ = "Invalid port number";
        return platform::OpenError::InvalidPort;
    }
    // Asked before opening: Qt reports a device locked by another program as
    // a permission error too, and only the system tells the two apart.
    if (accessError && accessError(dev) == EACCES) {
        errorText_ = platform::systemErrorText(EACCES);
        return platform::OpenError::PermissionDenied;
    }
    serial_.setPortName(QString::fromStdString(dev));
    serial_.setBaudRate(settings->baud);
    serial_.setParity(settings->parity == 'E'   ? QSerialPort::EvenParity
                      : settings->parity == 'O' ? QSerialPort::OddParity
                                                : QSerialPort::NoParity);
    serial_.setDataBits(static_cast<QSerialPort::DataBits>(settings->dataBits));
    serial_.setStopBits(settings->stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    if (!serial_.open(QIODevice::ReadWrite)) {
        errorText_ = serial_.errorString().toStdString();
        auto error = serial_.error();
        // The error is cleared once it has been read, so the next open() starts with no error set.
        serial_.clearError();
        if (error == QSerialPort::DeviceNotFoundError) return platform::OpenError::InvalidPort;
        if (error == QSerialPort::OpenError) return platform::OpenError::AlreadyOpen;
        return platform::OpenError::Other;
    }
    errorText_.clear();
    // A successful open also clears any earlier lost state.
    lost_ = false;
    return platform::OpenError::None;
}

void QtSerialPort::close() {
    if (serial_.isOpen()) serial_.close();
}

// A pseudo-terminal or a bare adapter may have no modem lines; that is no
// reason to refuse the port, so a failure here is forgotten.
void QtSerialPort::setDtr(bool on) {
    if (!serial_.isOpen() || !serial_.setDataTerminalReady(on)) serial_.clearError();
}

void QtSerialPort::setRts(bool on) {
    if (!serial_.isOpen() || !serial_.setRequestToSend(on)) serial_.clearError();
}

std::size_t QtSerialPort::bytesNotSent() const {
    // Bytes held for a line that is gone never leave: nothing to wait for.
    if (!serial_.isOpen() || lost_) return 0;
    // bytesToWrite counts what Qt still buffers; on Linux, TIOCOUTQ adds what the driver holds, so
    // 10 bytes in Qt and 32 in the driver give 42.
    auto pending = static_cast<std::size_t>(std::max<qint64>(serial_.bytesToWrite(), 0));
#ifdef Q_OS_LINUX
    int queued = 0;
    if (::ioctl(static_cast<int>(serial_.handle()), TIOCOUTQ, &queued) == 0) {
        if (queued > 0) pending += static_cast<std::size_t>(queued);
    } else if (errno == EIO || errno == ENXIO || errno == ENODEV) {
        // The line hung up: an unplugged adapter, a simulator that ended.
        lose(platform::systemErrorText(errno));
        return 0;
    }
#endif
    return pending;
}

void QtSerialPort::discardOutput() {
    if (serial_.isOpen()) serial_.clear(QSerialPort::Output);
}

void QtSerialPort::discardInput() {
    if (serial_.isOpen()) {
        serial_.clear(QSerialPort::Input);
        // Whatever is still readable after the clear is read and dropped.
        serial_.readAll();
    }
}

void QtSerialPort::write(std::span<const std::uint8_t> bytes) {
    if (!serial_.isOpen() || lost_) return;
    serial_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Hand the bytes to the system now, so the count of unsent bytes (and
    // with it the pacing) follows the line rather than the event loop.
    serial_.flush();
}

void QtSerialPort::readChunks() {
    // Only whole chunks are handed on; with two and a half chunks available, two are passed and
    // the remaining half waits for more bytes.
    while (serial_.bytesAvailable() >= static_cast<qint64>(platform::kReceiveChunk)) {
        std::array<std::uint8_t, platform::kReceiveChunk> chunk{};
        auto n =
            serial_.read(reinterpret_cast<char*>(chunk.data()), static_cast<qint64>(chunk.size()));
        if (n != static_cast<qint64>(chunk.size())) return;
        received(chunk);
        // received() may close the port, so the loop checks before reading again.
        if (!serial_.isOpen()) return;
    }
}

// Declared const so bytesNotSent() can mark the line lost; only the first loss on an open port is
// recorded, together with its reason.
void QtSerialPort::lose(const std::string& why) const {
    if (!serial_.isOpen() || lost_) return;
    lost_ = true;
    errorText_ = why;
}

void QtSerialPort::onError(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
        case QSerialPort::UnsupportedOperationError:  // modem lines of a pseudo-terminal
            break;
        // The device went away under the open port (EIO, ENXIO, a hang-up):
        // every later write fails the same way.
        case QSerialPort::ResourceError:
        case QSerialPort::WriteError:
            lose(serial_.errorString().toStdString());
            break;
        // A read error is reported as a receive overflow event, and the line is not marked lost.
        case QSerialPort::ReadError:
            platform::SerialPort::event(platform::CommEvent::ReceiveOverflow);
            break;
        default:
            platform::SerialPort::event(platform::CommEvent::Other);
            break;
    }
}

}  // namespace lumivex::qt
