// lumivex-cli-print: lumivex-cli's helper that prints sessions on a printer or
// into a PDF file (Qt Gui and Qt PrintSupport) and paints timelines (Qt Svg).
// lumivex-cli starts it; see helpers.h.
#include "cli.h"
#include "tool.h"

using namespace lumivex::cli;

int main(int argc, char** argv) {
    Registry registry;
    registerPrintCommands(registry);
    registerTimelineCommands(registry);
    return runTool(argc, argv, registry);
}
