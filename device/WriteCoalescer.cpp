#include "device/WriteCoalescer.h"

#include "device/AttributeTable.h"

bool WriteCoalescer::bypasses(int attrId)
{
    switch (attrId) {
    case ATTR_OUTPUT_RESET:
    case TQ815_System_Connect_Status:
    case ATTR_MODULE_INFO:
    case ATTR_MODE_FILE:
    case ATTR_ARCHIVE_CHUNK:
    case ATTR_MODE_SLOT:
    case ATTR_EQ_RESET:
    case ATTR_STATUS:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<RequestData> WriteCoalescer::takeHeld()
{
    if (m_pending) {
        m_pending->module = m_lastModule;
        m_pending->address = m_lastAddress;
    }
    return std::move(m_pending);
}

WriteCoalescer::Step WriteCoalescer::offer(
    std::unique_ptr<RequestData> data, std::uint8_t module, std::uint8_t address)
{
    Step step;
    data->module = module;
    data->address = address;

    if (bypasses(data->attrId)) {
        // A held value must never land after a mode recall or a reset, so it
        // goes first; the key stays, the bypassing request does not count.
        if (m_pending)
            step.send.push_back(takeHeld());
        step.send.push_back(std::move(data));
        return step;
    }

    // The command is part of the key: a read of a parameter must not
    // replace (and so lose) a write of it that is still held.
    const bool sameKey = module == m_lastModule && address == m_lastAddress && data->command == m_lastCommand;
    if (sameKey) {
        step.startTimer = !m_pending;
        m_pending = std::move(data);
        return step;
    }

    if (m_pending)
        step.send.push_back(takeHeld());
    m_lastModule = module;
    m_lastAddress = address;
    m_lastCommand = data->command;
    step.send.push_back(std::move(data));
    return step;
}

std::unique_ptr<RequestData> WriteCoalescer::expire()
{
    return takeHeld();
}
