#pragma once

// Exit codes that callers and scripts tell apart (see vexim::WinMain for all of them).
inline constexpr int kExitDownloaded = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitDownloadFailed = 2;
inline constexpr int kExitUserClosed = 16;
