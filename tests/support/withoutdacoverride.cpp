/*
 * Clears CAP_DAC_OVERRIDE from the calling thread's effective set for the object's lifetime and
 * puts the saved sets back in the destructor.
 */
#include "withoutdacoverride.h"

#include <sys/syscall.h>
#include <unistd.h>

WithoutDacOverride::WithoutDacOverride()
{
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (syscall(SYS_capget, &header_, saved_) != 0)
        return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Only the effective set changes; the permitted set keeps the capability, so it can be raised
    // again later.
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    ok_ = syscall(SYS_capset, &header_, reduced) == 0;
}

WithoutDacOverride::~WithoutDacOverride()
{
    if (ok_)
        syscall(SYS_capset, &header_, saved_);
}
