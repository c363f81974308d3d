#pragma once

#include "platform/ui.h"

// The progress dialog: connects by the Link settings and runs the download inside it, with a
// Cancel button that the loader notices between its requests. True when the download succeeded
// (false when the connection failed, the load failed or the user cancelled it).
bool RunDownloadDialog(platform::ui::Window owner);
