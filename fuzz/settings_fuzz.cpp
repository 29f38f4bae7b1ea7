// The settings file "Lumivex.In2" read at start-up, its values applied where
// the window applies them, written back at shut-down and read again.
#include "editing/bf_editor.h"
#include "editing/supplemental_editor.h"
#include "fuzz_support.h"
#include "link/link_rig.h"
#include "session/settings.h"
#include "session/startup.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A single default print font is shared by the direct parse, startUp and the later reload.
    const session::PrintFont printerFont;
    (void)session::parseSettings(fuzz::textOf(data, size), printerFont);

    fuzz::Folders folders;
    testing::writeBytes(folders.appFolder.file(platform::names::kSettings),
                        fuzz::bytesOf(data, size));
    testing::ScriptedPrompter prompter;
    session::StartupResult start =
        session::startUp(folders.appFolder, prompter, printerFont, false);
    // Nothing else runs when startUp reports that start-up should not proceed.
    if (!start.proceed) return 0;
    const session::Settings& s = start.settings;

    (void)session::clampPosition(s.windowTop, 15000);
    (void)session::clampPosition(s.windowLeft, 20000);
    testing::LinkRig rig;
    rig.link().setCommPortNum(s.commPortNum);
    // The loaded rate is given to initTransferRate and then to setTransferRate, in that order.
    rig.link().initTransferRate(s.transferRate);
    rig.link().setTransferRate(s.transferRate);
    editing::BfEditor bf(s.bfBlock);
    (void)bf.block();
    editing::SupplementalEditor ss(s);
    (void)ss.record();
    // writeTo changes only the copy, so s keeps the loaded values; its commPortNum is still passed
    // to loadSettings after the save.
    session::Settings back = s;
    ss.writeTo(back);

    (void)session::saveSettings(folders.appFolder, back);
    (void)session::loadSettings(folders.appFolder, prompter, printerFont, s.commPortNum);
    return 0;
}
