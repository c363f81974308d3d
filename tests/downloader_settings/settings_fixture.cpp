/*
 * Gives each settings test a clean start: SetUp zeroes the link settings, the load options and
 * both histories and opens a fresh log in the store folder, TearDown closes it, and LogText reads
 * back what was logged.
 */
#include "settings_fixture.h"

#include <fstream>
#include <sstream>

#include "downloader/settings/history.h"
#include "downloader/settings/log_file.h"
#include "downloader/settings/settings.h"

void SettingsTest::SetUp() {
    linkSettings = {};
    loadOptions = {};
    historyCount = 0;
    for (SystemProfile& record : downloadHistory)
        record = {};
    for (std::string& name : profileHistory)
        name.clear();
    logPath = store.folder() + "/vexim.log";
    LogFile = std::fopen(logPath.c_str(), "w");
}

void SettingsTest::TearDown() {
    if (LogFile)
        std::fclose(LogFile);
    LogFile = nullptr;
}

std::string SettingsTest::LogText() {
    std::ifstream in(logPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
