#pragma once

#include <QString>
#include <string_view>

namespace lumivex::ui {

// The core's texts (UTF-8) as the widgets show them.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace lumivex::ui
