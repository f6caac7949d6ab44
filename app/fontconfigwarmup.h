#pragma once

#include <thread>

// Loads fontconfig's configuration on a thread of its own while Qt starts up. Qt's font database
// asks fontconfig for it the first time the window measures a text, and loading it (some dozens
// of XML files parsed) is most of that first measure's cost; done here, Qt finds it loaded.
// Nothing where Qt does not use fontconfig.
class FontconfigWarmUp
{
public:
    FontconfigWarmUp();
    ~FontconfigWarmUp();
    FontconfigWarmUp(const FontconfigWarmUp &) = delete;
    FontconfigWarmUp &operator=(const FontconfigWarmUp &) = delete;

private:
    std::thread loader_;
};
