/*
 * Compares HID ids and extracts them from a device-change interface name by pattern matching.
 */
#include "platform/HidMatching.h"

#include <QRegularExpression>

namespace platform
{

bool matchesHidIds(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t wantedVendorId,
    std::uint16_t wantedProductId)
{
    return vendorId == wantedVendorId && productId == wantedProductId;
}

bool parseInterfaceIds(const QString& interfaceName, std::uint16_t* vendorId, std::uint16_t* productId)
{
    // The pattern is case-sensitive, so upper-casing lets names written with vid_ and pid_ match
    // too.
    QString name = interfaceName.toUpper();
    name.replace(QLatin1Char('#'), QLatin1Char('\\'));
    static const QRegularExpression ids(QStringLiteral("VID_(\\w+)&PID_(\\w+)"));
    const QRegularExpressionMatch match = ids.match(name);
    // Without a match both outputs keep their old values.
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const uint vid = match.captured(1).toUInt(&ok, 16);
    *vendorId = ok ? std::uint16_t(vid) : 0;
    const uint pid = match.captured(2).toUInt(&ok, 16);
    *productId = ok ? std::uint16_t(pid) : 0;
    return true;
}

} // namespace platform
