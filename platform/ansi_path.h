#pragma once

// File names as the Windows dialogs and command lines give them are in the ANSI code page; the
// standard library's narrow path conversion would read them as another encoding and miss a
// folder whose name holds, say, an en dash. Every tool turns such a name into a path here.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Windows: ANSI code page to UTF-16. Elsewhere: the bytes unchanged.
std::filesystem::path PathFromAnsi(std::string_view name);

// The reverse, for texts shown to the user or written into reports. Characters the code page
// lacks become "?" on Windows.
std::string AnsiFromPath(const std::filesystem::path& path);

// A name in the ANSI code page as UTF-8, for files that declare that encoding (XML), and back.
// Windows converts (characters the code page lacks become "?"); elsewhere both keep the bytes.
std::string Utf8FromAnsi(std::string_view text);
std::string AnsiFromUtf8(std::string_view text);

// A name the programs stored in a record of their own before they held their texts in UTF-8
// (vexim's profiles and download history keep file names as raw bytes): such a record still
// holds the name in the code page Windows was set to when it was written. Windows, where the
// programs' code page is UTF-8: the text as it stands when it is UTF-8, else read in the
// system's own ANSI code page, so "Gerät" or "ソフト" saved by an earlier version names the
// same file. Elsewhere, and on a Windows that kept its own code page for the programs, the
// bytes unchanged.
std::string TextFromEarlierRecord(std::string_view text);

}  // namespace platform
