#pragma once

#include <linux/capability.h>

// Root writes into any folder and any file; this takes that power away for a while and gives it
// back, so that a test of a refused write means the same for root as for anyone.
class WithoutDacOverride
{
public:
    WithoutDacOverride();
    ~WithoutDacOverride();
    WithoutDacOverride(const WithoutDacOverride &) = delete;
    WithoutDacOverride &operator=(const WithoutDacOverride &) = delete;
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};
