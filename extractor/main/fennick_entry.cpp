// Fennick's process entry: a command line converts that archive without a window.

#include "extractor/window/fennick_main.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
    return platform::ui::RecordExit(fennick::fennickMain(argc, argv));
}
