/*
 * Installs a handler that only counts SIGINT and SIGTERM. Each InterruptCatcher polls that count
 * and reports whether it moved since its last look.
 */
#include "interrupt.h"

#include <atomic>
#include <csignal>

namespace lumivex::cli {
namespace {

std::atomic<int> gRequests{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch a lock-free counter");

extern "C" void onInterrupt(int) {
    gRequests.fetch_add(1);
}

struct sigaction gOldInt;
struct sigaction gOldTerm;

}  // namespace

// seen_ starts at the current count, so requests made before this catcher existed are never
// reported.
InterruptCatcher::InterruptCatcher() : seen_(gRequests.load()) {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &gOldInt);
    sigaction(SIGTERM, &sa, &gOldTerm);
}

InterruptCatcher::~InterruptCatcher() {
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
}

// If the count goes from 3 to 5 between two calls, the first call returns true once and the next
// returns false until the count moves again.
bool InterruptCatcher::requested() {
    const int requests = gRequests.load();
    if (requests == seen_) return false;
    seen_ = requests;
    return true;
}

}  // namespace lumivex::cli
