#pragma once
// Ctrl+C and SIGTERM while a command talks to the device.

namespace lumivex::cli {

// Catches SIGINT and SIGTERM for as long as it lives, then puts back what was
// there before. The handler only counts the request: everything else happens
// on the command's own thread, which asks requested() after each pass of its
// event pump. Each wait of the link lets events run through that pump, so a
// request ends any wait within one pass (one tick).
class InterruptCatcher {
  public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    // Whether a request came since the last look (or since it was made).
    bool requested();

  private:
    int seen_ = 0;
};

}  // namespace lumivex::cli
