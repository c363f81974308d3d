// Holds a file open the way Excel holds a workbook it shows: no other program may write, move
// or remove it. Writes "held in code page N" (the system's ANSI code page, as this program keeps
// it: it asks for none) to standard output once it holds the file, then keeps it until the file
// named second appears (the check's signal to let go) or 60 s have passed.
//   hold_file.exe FILE RELEASE

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 2;
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot hold: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("held in code page %u\n", GetACP());
    std::fflush(stdout);
    for (int i = 0; i < 600 && GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    CloseHandle(file);
    return 0;
}
