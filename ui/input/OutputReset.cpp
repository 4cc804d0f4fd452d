/*
 * Emits the reset write before the full read, so the values read back are requested after the
 * change, not before.
 */
#include "ui/input/OutputReset.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/SystemMessages.h"
#include "ui/foundation/Widget.h"

#include <QDebug>

void sendOutputReset(Widget* panel, std::uint8_t code)
{
    qDebug() << "重置通道 = " << int(code);
    emit panel->evt_dataChanged(makeByteRequest(ATTR_OUTPUT_RESET, code).release());
    emit panel->evt_systemFunc(makeReadAllRequest(), false);
}
