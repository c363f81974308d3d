/*
 * Writes printf-style text to the shared log file and flushes it, doing nothing while no log is
 * open.
 */
#include "downloader/settings/log_file.h"

#include <cstdarg>

std::FILE* LogFile = nullptr;

void LogPrintf(const char* format, ...) {
    if (!LogFile)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(LogFile, format, arguments);
    va_end(arguments);
    std::fflush(LogFile);
}
