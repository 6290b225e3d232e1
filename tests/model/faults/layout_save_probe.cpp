// Saves a small layout into the file named on the command line, as the layout editor's save button
// does, for the fault runs of LayoutSaveFaultTest. Prints the error and exits 1 when the save fails.
#include "model/LayoutFile.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"Modems"};
    layout.displayedIndex = 4;
    layout.displayedCaption = "Modems";
    mq::PlacedComponent label;
    label.notebookIndex = 4;
    label.component = {mq::ComponentKind::Label, "LB_4_1", "Modem lines:", 20, 30, 120, 0,
                       mq::FrameShape::Box};
    layout.components.push_back(label);
    try {
        mq::saveLayout(argv[1], layout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
