// The page's program never rests for the retrace: nothing to ring.
#include "platform/host/refresh_bell.h"

RefreshBell::RefreshBell() = default;
RefreshBell::~RefreshBell() = default;
void RefreshBell::ring() {}
void RefreshBell::hush() {}
