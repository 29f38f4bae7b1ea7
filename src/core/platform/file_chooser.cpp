/*
 * Maps each chooser mode to its action button's caption and back through one table, searched in
 * order both ways; a setup's own non-empty caption takes the place of the table's.
 */
#include "platform/file_chooser.h"

#include <array>
#include <utility>

namespace lumivex::platform {
namespace {

// Captions must stay distinct, since modeForCaption returns the first match.
constexpr std::array<std::pair<ChooserMode, std::string_view>, 15> kCaptions{{
    {ChooserMode::Open, "Open"},
    {ChooserMode::SaveAs, "Save As"},
    {ChooserMode::RenameFile, "Rename File"},
    {ChooserMode::DeleteFile, "Delete File"},
    {ChooserMode::OpenAlbum, "Open Album"},
    {ChooserMode::OpenNewAlbum, "Open (New) Album"},
    {ChooserMode::SetNewPath, "Set New Path"},
    {ChooserMode::SendToUtility, "Send to Utility Area"},
    {ChooserMode::MakeIncFile, "Make .INC file"},
    {ChooserMode::ConvertToBinary, "Convert to binary"},
    {ChooserMode::UploadCode, "UpLoad Code"},
    {ChooserMode::ConvertToLx2, "Convert to LX2 format"},
    {ChooserMode::SaveTableAs, "Save Table As"},
    {ChooserMode::OpenTable, "Open Table"},
    {ChooserMode::SendSoundData, "Send Sound Data"},
}};

}  // namespace

std::string_view actionCaption(ChooserMode mode) {
    for (const auto& [m, caption] : kCaptions) {
        if (m == mode) return caption;
    }
    // A mode left out of the table gets an empty caption.
    return {};
}

std::optional<ChooserMode> modeForCaption(std::string_view caption) {
    for (const auto& [m, c] : kCaptions) {
        // Matching is exact and case-sensitive, so "open" selects no mode.
        if (c == caption) return m;
    }
    return std::nullopt;
}

std::string ChooserSetup::effectiveCaption() const {
    return caption.empty() ? std::string(actionCaption(mode)) : caption;
}

}  // namespace lumivex::platform
