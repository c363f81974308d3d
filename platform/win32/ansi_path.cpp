#include "platform/ansi_path.h"

#include <windows.h>

namespace platform {

namespace {

std::wstring Wide(unsigned codePage, std::string_view text) {
    const int length = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, result.data(), wide);
    return result;
}

std::string Narrow(unsigned codePage, const std::wstring& text) {
    const int length = static_cast<int>(text.size());
    const int narrow =
        WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), narrow, nullptr, nullptr);
    return result;
}

}  // namespace

std::filesystem::path PathFromAnsi(std::string_view name) {
    if (name.empty())
        return {};
    return std::filesystem::path(Wide(CP_ACP, name));
}

std::string AnsiFromPath(const std::filesystem::path& path) {
    if (path.native().empty())
        return {};
    return Narrow(CP_ACP, path.native());
}

std::string Utf8FromAnsi(std::string_view text) {
    return text.empty() ? std::string() : Narrow(CP_UTF8, Wide(CP_ACP, text));
}

std::string AnsiFromUtf8(std::string_view text) {
    return text.empty() ? std::string() : Narrow(CP_ACP, Wide(CP_UTF8, text));
}

std::string TextFromEarlierRecord(std::string_view text) {
    // A Windows that ignored the programs' request for UTF-8 gives them the code page the
    // earlier version wrote in: its texts are already what the program holds.
    if (text.empty() || GetACP() != CP_UTF8)
        return std::string(text);
    const int length = static_cast<int>(text.size());
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0) > 0)
        return std::string(text);
    // GetACP answers the programs' own code page; the system's is the one of its locale.
    DWORD systemPage = 0;
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&systemPage),
                       sizeof systemPage / sizeof(wchar_t)) == 0 ||
        systemPage == 0 || systemPage == CP_UTF8) {
        return std::string(text);  // no other page it could have been written in
    }
    return Narrow(CP_UTF8, Wide(systemPage, text));
}

}  // namespace platform
