// The random preferences file "RndmPref.da2": loaded, shown in "Set Random
// Preferences" (every column clicked, "Okay" stored), and used to randomize
// every segment of a small session.
#include "editing/random_prefs.h"
#include "editing/random_prefs_form.h"
#include "editing/randomizer.h"
#include "fuzz_support.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folders folders;
    const auto file = folders.appFolder.file(platform::names::kRandomPrefs);
    testing::writeBytes(file, fuzz::bytesOf(data, size));
    // These prefs stay as loaded: the first randomize pass uses them, and the second pass reloads
    // the file after the form's values are saved, so both the original and the re-saved
    // preferences get used.
    const editing::RandomPrefs prefs = editing::loadRandomPrefs(file);

    editing::RandomPrefsForm form(prefs);
    for (int column = 0; column < editing::kColumnCount; ++column) {
        // Only columns for which selectColumn returns sliders are moved; their two sliders are
        // driven to opposite ends of the column's limits.
        if (auto sliders = form.selectColumn(column)) {
            form.sliderMoved(0, sliders->maxValue);
            form.sliderMoved(1, sliders->minValue);
        }
    }
    (void)editing::saveRandomPrefs(file, form.okay());

    const auto working = folders.user / "Work.LX2";
    testing::writePattern(working, "R BF R SS R R");
    session::SegmentTable table;
    if (table.open(working) != session::SegmentTable::OpenResult::Ok) return 0;
    // One generator serves both passes, so the second pass continues its sequence rather than
    // repeating it.
    editing::RandomGenerator generator;
    (void)editing::randomizeSelected(table, 1, table.count(), prefs, generator);
    (void)editing::randomizeSelected(table, 1, table.count(), editing::loadRandomPrefs(file),
                                     generator);
    fuzz::showSession(table);
    return 0;
}
