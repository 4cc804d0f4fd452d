#include "ui/shell/TitleRequests.h"

#include "device/AttributeTable.h"
#include "device/RequestData.h"

#include <QDebug>
#include <cmath>
#include <cstring>

namespace
{
const QString kModeFileSuffix = QStringLiteral(".dat");
}

RequestData* makeByteWrite(int attrId, std::uint8_t value)
{
    auto* data = new RequestData;
    data->valueKind = VALUE_KIND_BYTE;
    data->attrId = attrId;
    data->command = kCommandWrite;
    data->payload[0] = value;
    return data;
}

RequestData* makeFloatWrite(int attrId, float value)
{
    if (!std::isfinite(value)) {
        qDebug() << "non-finite value not sent: attribute" << attrId << value;
        return nullptr;
    }
    auto* data = new RequestData;
    data->valueKind = VALUE_KIND_FLOAT;
    data->attrId = attrId;
    data->command = kCommandWrite;
    std::memcpy(data->payload, &value, sizeof(value));
    return data;
}

RequestData* makeRead(int attrId)
{
    auto* data = new RequestData;
    data->attrId = attrId;
    data->command = kCommandRead;
    return data;
}

RequestData* makeCommand(int attrId)
{
    auto* data = new RequestData;
    data->attrId = attrId;
    data->command = kCommandWrite;
    return data;
}

RequestData* makeModeSlotRequest(int slot, bool save)
{
    auto* data = new RequestData;
    data->valueKind = kModeSlotValueKind;
    data->attrId = ATTR_MODE_SLOT;
    data->command = kCommandWrite;
    const auto mode = static_cast<std::uint8_t>(slot & 0x7F);
    data->payload[0] = save ? static_cast<std::uint8_t>(kModeSaveFlag | mode) : mode;
    return data;
}

float roundedToTenth(float value)
{
    return QString::number(double(value), 'f', 1).toFloat();
}

QString modeFileSavePath(const QString& path)
{
    if (path.endsWith(kModeFileSuffix, Qt::CaseInsensitive))
        return path;
    return path + kModeFileSuffix;
}
