#include "link/link.h"

#include <algorithm>

#include "platform/numtext.h"

namespace lumivex::link {
using platform::CommEvent;
using platform::Message;

namespace {
constexpr int kCloseTicks = 10;

Message errorBox(std::vector<std::string> lines) {
    return Message{"ERROR!", std::move(lines), platform::Buttons::Ok, platform::Icon::Exclamation};
}
}  // namespace

Link::Link(platform::SerialPort& port, platform::EventPump& pump, platform::Prompter& prompter)
    : port_(port), pump_(pump), prompter_(prompter) {
    port_.setReceiveHandler(
        [this](std::span<const std::uint8_t, kSensorFrameSize> chunk) { receive(chunk); });
    port_.setEventHandler([this](CommEvent kind) { commEvent(kind); });
}

Link::~Link() {
    port_.setReceiveHandler({});
    port_.setEventHandler({});
}

void Link::setCommPortNum(int number) {
    commPortNum_ = (number >= 1 && number <= 4) ? number : 2;
}

bool Link::openCommPort(bool quietRepeat) {
    if (port_.isOpen()) return true;
    auto error = port_.open(commPortNum_, commSpeed_ + ",N,8,1");
    if (error != platform::OpenError::None || !port_.isOpen()) {
        // The port stays closed. Say so once, rather than let every packet of
        // the operation vanish in the drain unnoticed.
        if (!quietRepeat || !failureShown_) {
            std::vector<std::string> lines{port_.errorText(), port_.describe(commPortNum_)};
            if (error == platform::OpenError::PermissionDenied)
                lines.emplace_back(platform::kPortPermissionAdvice);
            prompter_.show(errorBox(std::move(lines)));
        }
        failureShown_ = true;
        return false;
    }
    failureShown_ = false;
    lost_ = false;
    port_.setDtr(false);
    port_.setRts(true);
    setLockout({true, !realTimeSpeed()});
    // A device still playing a real-time segment starts again from silence.
    if (realTimeSpeed()) queuePacket(stopPacket());
    return true;
}

bool Link::openForClosingStop() {
    if (port_.isOpen()) return true;
    commSpeed_ = std::string(kRealTimeSpeed);
    auto error = port_.open(commPortNum_, commSpeed_ + ",N,8,1");
    if (error != platform::OpenError::None || !port_.isOpen()) return false;
    lost_ = false;
    port_.setDtr(false);
    port_.setRts(true);
    setLockout({true, false});
    return true;
}

void Link::closeCommPort() {
    if (!port_.isOpen()) return;
    // Sensor frames arriving faster than the ticks send would keep the queue
    // from ever emptying: a closing port relays no more.
    struct Closing {
        bool& flag;
        explicit Closing(bool& f) : flag(f) { flag = true; }
        ~Closing() { flag = false; }
    } closing(closing_);
    if (realTimeSpeed()) queuePacket(stopPacket());
    // Each wait ends at once when the stop flag is up or the port is lost
    // (which closes it); the rest is skipped.
    (void)(waitUntil([this] { return queue_.empty(); }) &&
           waitUntil([this] { return port_.bytesNotSent() == 0 || !port_.isOpen(); }) &&
           port_.isOpen() && waitTicks(kCloseTicks));
    queue_.clear();
    if (port_.isOpen()) {
        port_.discardOutput();
        port_.setDtr(true);
        port_.setRts(false);
        port_.close();
    }
    setLockout({});
}

void Link::setLockout(Lockout lockout) {
    if (lockout == lockout_) return;
    lockout_ = lockout;
    if (onLockoutChanged) onLockoutChanged();
}

platform::Message Link::portLostMessage() const {
    // The port runs at upload speed only for an upload, which ends here.
    const bool upload = !realTimeSpeed();
    return Message{upload ? "UPLOAD TERMINATED!" : "ERROR!",
                   {"The connection to the Lumivex unit was lost.", lostPort_ + ": " + lostReason_},
                   platform::Buttons::Ok,
                   upload ? platform::Icon::Critical : platform::Icon::Exclamation};
}

bool Link::checkPort() {
    if (!port_.isOpen() || !port_.lost()) return false;
    losePort();
    return true;
}

void Link::losePort() {
    // Nothing written to a port that is gone ever leaves: waiting for the
    // line, the queue or an upload's end would last for ever.
    lost_ = true;
    lostPort_ = port_.describe(commPortNum_);
    lostReason_ = port_.errorText();
    queue_.clear();
    pause_ = 0;
    port_.discardOutput();
    port_.close();
    setLockout({});
    prompter_.show(portLostMessage());
    if (onPortLost) onPortLost();
}

bool Link::queuePacket(const DevicePacket& packet) {
    // A packet for a port that is gone would only be dropped by the drain.
    if (lost_) return false;
    if (!waitUntil([this] { return !queue_.full(); })) return false;
    queue_.push(packet);
    // Inside the tick the drain of the same tick follows; elsewhere let the
    // timer and the port move on before the sender builds its next packet.
    if (!inTick_) pump_.runPending();
    return true;
}

bool Link::waitUntil(const std::function<bool()>& done) {
    // A loss ends the wait even when it satisfied the condition (a queue the
    // loss emptied is no queue that was sent).
    const bool lostBefore = lost_;
    auto lostMeanwhile = [&] { return (checkPort() || lost_) && !lostBefore; };
    while (!done()) {
        if (stop_ || lostMeanwhile()) return false;
        // The host does not deliver the timer again while its tick runs, so a
        // wait inside the tick does the link's part of a tick itself.
        if (inTick_) countdownAndDrain();
        if (done()) break;
        pump_.runPending();
    }
    return !lostMeanwhile();
}

bool Link::waitTicks(int ticks) {
    tickCountdown_ = ticks;
    return waitUntil([this] { return tickCountdown_ <= 0; });
}

void Link::timerTick() {
    if (inTick_) return;
    TickScope scope(*this);
    countdownAndDrain();
}

void Link::countdownAndDrain() {
    if (tickCountdown_ > 0) --tickCountdown_;
    drain();
}

void Link::drain() {
    if (checkPort()) return;
    if (pause_ > 0) {
        --pause_;
        return;
    }
    if (queue_.empty()) return;
    if (!port_.isOpen()) {
        sending_ = *queue_.takeFirst();
        queue_.clear();
        return;
    }
    // A packet never starts before the previous one has left the port. While
    // the line is still busy the packet stays first in the queue for the next
    // tick, so the tick never waits (and never nests event handling inside
    // itself); a stop request drops it as the close that follows would.
    if (port_.bytesNotSent() > 0) {
        if (stop_) queue_.takeFirst();
        return;
    }
    sending_ = *queue_.takeFirst();
    for (auto b : sending_.wire())
        port_.write(std::span<const std::uint8_t>(&b, 1));
    if (needsPauseAfter(sending_)) pause_ = 1;
}

void Link::initTransferRate(int value) {
    rate_ = std::clamp(value, 1, 6);
}

void Link::setTransferRate(int value) {
    rate_ = std::clamp(value, 1, 6);
    intervalMs_ = 10 * rate_;
    if (onIntervalChanged) onIntervalChanged();
}

void Link::receive(std::span<const std::uint8_t, kSensorFrameSize> chunk) {
    auto frame = parser_.parseSensorChunk(chunk);
    if (!frame) return;
    // Relayed before it is shown, so the view can tell a frame that went on
    // from one the full queue dropped.
    if (sensorView_.relay) frame->relay = relay(*frame) ? Relay::Queued : Relay::Dropped;
    sensorView_.show(*frame);
}

bool Link::relay(const SensorFrame& frame) {
    if (closing_) return false;
    // The relay has a packet of its own, so a sender waiting for a free slot
    // keeps its staging packet. It never waits either: a receive event can
    // arrive inside any wait, and a stale sensor value is worth less than a
    // nested wait.
    relay_[kCount] = kSensorFrameSize;
    std::copy(frame.bytes.begin(), frame.bytes.end(), relay_.bytes.begin() + 1);
    return queue_.push(relay_);
}

std::optional<Message> commEventMessage(CommEvent kind) {
    switch (kind) {
        case CommEvent::CtsTimeout:
            return errorBox({"Clear to Send Time Out"});
        case CommEvent::DsrTimeout:
            return errorBox({"Data Set Ready Time Out"});
        case CommEvent::TransmitBufferFull:
            return errorBox({"Transmit Buffer Full"});
        case CommEvent::DcbError:
            return errorBox({"DCB Error"});
        default:
            return std::nullopt;
    }
}

void Link::commEvent(CommEvent kind) {
    if (kind == CommEvent::ReceiveOverflow) {
        port_.discardInput();
        return;
    }
    if (auto message = commEventMessage(kind)) prompter_.show(*message);
}

int sliderJump(double x, double width, int minimum, int maximum) {
    if (x < 195) return minimum;
    if (x > width - 215) return maximum;
    double v = minimum + (x - 195) * (maximum - minimum) / (width - 410);
    return static_cast<int>(
        std::clamp<long long>(platform::roundHalfEvenToInt(v), minimum, maximum));
}

}  // namespace lumivex::link
