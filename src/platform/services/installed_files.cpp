/*
 * Paths fixed at compile time by macros; without its macro, each is nullptr.
 */
#include "platform/services/installed_files.h"

const char *readme_path()
{
#ifdef QUILVEN_README
    return QUILVEN_README;
#else
    return nullptr;
#endif
}

const char *sample_path()
{
#ifdef QUILVEN_SAMPLE
    return QUILVEN_SAMPLE;
#else
    return nullptr;
#endif
}
