/*
 * Points $CALVENTO_REGISTRY at registry.reg inside a fresh scratch folder for one object's
 * lifetime, and puts the earlier value back or unsets the variable on destruction.
 */
#include "temp_store.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

TempStore::TempStore() {
    // A variable that was never set is remembered as absent, not as empty, so the destructor
    // unsets it instead of setting it empty.
    if (const char* old = getenv("CALVENTO_REGISTRY")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    folder_ = scratch_.path().string();
    path_ = folder_ + "/registry.reg";
    setenv("CALVENTO_REGISTRY", path_.c_str(), 1);
}

TempStore::~TempStore() {
    if (hadPrevious_) {
        setenv("CALVENTO_REGISTRY", previous_.c_str(), 1);
    } else {
        unsetenv("CALVENTO_REGISTRY");
    }
}

std::string TempStore::Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void TempStore::Write(const std::string& text) const {
    std::ofstream(path_, std::ios::binary) << text;
}
