/*
 * Reads the starting pace from the PC's settings as a PaceSetting.
 */
#include "platform/services/pace_setting.h"

#include "platform/host/pc.h"

PaceSetting pace_setting() { return static_cast<PaceSetting>(pc().settings.pace); }
