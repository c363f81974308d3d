#include "platform/path_lookalike.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace platform {

namespace {

// The programs cut names byte by byte: a "\" or "/" ends a folder. In UTF-8, the code page the
// programs ask for, every byte below 0x80 is a character of its own. A Windows that ignores that
// request keeps its own code page, and in a double-byte one the second byte of a letter may be
// the byte of "\" (ソ, 表, 構 are 0x83 0x5C, 0x95 0x5C, 0x8D 0x5C in 932): a name holding one
// would be cut inside that letter, so it does not reach the programs. Other second bytes ("イ" is
// 0x83 0x43) are cut nowhere and pass as before.
bool SeparatorBytesAreSeparators(const std::string& ansi, const std::wstring& wide) {
    const auto isSeparator = [](auto c) { return c == '\\' || c == '/'; };
    return std::count_if(ansi.begin(), ansi.end(), isSeparator) ==
           std::count_if(wide.begin(), wide.end(), isSeparator);
}

}  // namespace

// The conversion the program makes (AnsiFromUtf8: CP_ACP), asked not to best-fit and to say
// when it had to use the default character. An exact conversion turns back into the same text,
// so the usual checks of the name hold for the bytes the file call receives; in a double-byte
// code page a trail byte may equal "\" without being one, which a check of the raw bytes would
// take for a separator.
bool ReachesFileCallsUnchanged(std::string_view name) {
    if (name.empty()) {
        return true;
    }
    const int length = static_cast<int>(name.size());
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0);
    if (wideLength <= 0) {
        return false;
    }
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, wide.data(),
                        wideLength);
    BOOL usedDefault = FALSE;
    const int ansiLength = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                               wideLength, nullptr, 0, nullptr, &usedDefault);
    if (ansiLength <= 0 || usedDefault) {
        return false;
    }
    std::string ansi(static_cast<size_t>(ansiLength), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, ansi.data(),
                        ansiLength, nullptr, &usedDefault);
    if (usedDefault) {
        return false;
    }
    // Back again: what the file call turns the bytes into must be the name itself.
    const int backLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), ansiLength, nullptr, 0);
    std::wstring back(static_cast<size_t>(backLength > 0 ? backLength : 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), ansiLength, back.data(), backLength);
    return back == wide && SeparatorBytesAreSeparators(ansi, wide);
}

}  // namespace platform
