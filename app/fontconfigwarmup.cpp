#include "fontconfigwarmup.h"

#ifdef VELMARIN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontconfigWarmUp::FontconfigWarmUp()
{
#ifdef VELMARIN_HAVE_FONTCONFIG
    // fontconfig keeps one configuration for the whole process and may load it on any thread;
    // when Qt asks before this is done, each loads it and fontconfig keeps one of the two.
    loader_ = std::thread([] { FcInit(); });
#endif
}

FontconfigWarmUp::~FontconfigWarmUp()
{
    if (loader_.joinable())
        loader_.join();
}
