#include "HidBackend.h"

void HidBackend::setWarningSink(HidWarningSink sink)
{
    m_warningSink = std::move(sink);
    if (!m_warningSink)
        return;
    for (const std::string &message : m_heldWarnings)
        m_warningSink(message);
    m_heldWarnings.clear();
}

void HidBackend::warn(const std::string &message) const
{
    if (m_warningSink)
        m_warningSink(message);
    else
        m_heldWarnings.push_back(message);
}
