#include "HidResult.h"

#include <cstdio>

std::string featureTransferName(const char *direction, std::uint8_t reportId, const std::string &path)
{
    char id[3];
    std::snprintf(id, sizeof id, "%02x", reportId);
    return std::string(direction) + " feature report 0x" + id + " on " + path;
}
