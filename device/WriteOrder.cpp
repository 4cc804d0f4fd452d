/*
 * Numbers requests as they are taken and keeps the number of the latest write per module and of
 * the latest master-volume write, so one comparison with a read's number tells whether its answer
 * predates an edit. Edits held during a transfer are merged by attribute and command.
 */
#include "device/WriteOrder.h"

#include "communication/LittleEndian.h"
#include "device/AttributeTable.h"

WriteOrder::Stamp WriteOrder::take(const RequestData& request, int module)
{
    ++m_last;
    if (request.command != kCommandWrite)
        return m_last;
    if (module >= 0 && module < static_cast<int>(m_lastWrite.size()))
        m_lastWrite[static_cast<std::size_t>(module)] = m_last;
    if (request.attrId == ATTR_MASTER_VOLUME)
        m_lastVolumeWrite = m_last;
    return m_last;
}

bool WriteOrder::recordIsOlder(int module, Stamp readAt) const
{
    if (module < 0 || module >= static_cast<int>(m_lastWrite.size()))
        return false;
    return m_lastWrite[static_cast<std::size_t>(module)] > readAt;
}

bool WriteOrder::readAgain(int module, Stamp readAt)
{
    if (!recordIsOlder(module, readAt))
        return false;
    const auto at = static_cast<std::size_t>(module);
    // With the module's last write at 7, a record read at 5 asks once and stores 7; later stale
    // records get false until another write raises the number.
    if (m_readAgainFor[at] == m_lastWrite[at])
        return false;
    m_readAgainFor[at] = m_lastWrite[at];
    return true;
}

void setOrderStamp(RequestData& request, WriteOrder::Stamp stamp)
{
    putLe32(request.payload + kOrderStampOffset, stamp);
}

WriteOrder::Stamp orderStamp(const RequestData& request)
{
    return le32At(request.payload + kOrderStampOffset);
}

void EditsHeldByTransfer::hold(std::unique_ptr<RequestData> edit)
{
    for (auto& held : m_held) {
        if (held->attrId == edit->attrId && held->command == edit->command) {
            held = std::move(edit);
            return;
        }
    }
    m_held.push_back(std::move(edit));
}
