#pragma once

// The programs take every path in the Windows ANSI code page. A path whose folder or file name
// holds a letter the page lacks ("C:\Plant Data\Łódź Linia\" on a Western system) would reach
// them only as the page's best fit ("Lodz Linia"), which names no file: the program would then
// say that the file just chosen does not exist. Such a path is refused where it enters the
// program (the open and save dialogs, the command line, vexim's file box), with a message that
// names the folder or file the user can rename or move.

#include <functional>
#include <string>
#include <string_view>

namespace parsers {

// The message that refuses UTF-8 `path` when `passes` refuses one of its parts: it names the
// first folder, or else the file, that holds such characters. Empty when every part passes.
std::string PathEntryRefusal(std::string_view path,
                             const std::function<bool(std::string_view)>& passes);

// A path as a file box takes it: one pasted with its quotes (Explorer's "Copy as path" gives
// "C:\Plant Data\prog.vxo" with them) is the path inside them, also with blanks or tabs
// pasted beside the quotes; any other text as it stands, a quote at one end only too.
std::string_view PastedPath(std::string_view text);

// The caption of the box that shows the refusal.
inline constexpr std::string_view kPathEntryRefusalCaption = "Unsupported characters";

}  // namespace parsers
