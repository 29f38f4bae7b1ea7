#pragma once

#include <filesystem>
#include <string>

namespace lumivex::platform {

// Starts a separate program and does not wait for it.
class Launcher {
  public:
    virtual ~Launcher() = default;
    // Starts `program` in `workingDir`; false with the system's reason when it
    // could not be started.
    virtual bool startDetached(const std::filesystem::path& program,
                               const std::filesystem::path& workingDir, std::string* error) = 0;
};

}  // namespace lumivex::platform
