/*
 * Carries an attribute's id, module and address, which are set at construction and have getters
 * but no setters.
 */
#pragma once

#include <QObject>
#include <QVariant>
#include <cstdint>

// One entry of the attribute table at run time.
class VxDeviceAttribute : public QObject
{
    Q_OBJECT
public:
    // Module and address stay 0, which a caller cannot tell from an explicit 0.
    explicit VxDeviceAttribute(std::uint16_t id);
    // Takes no QObject parent, so the creator must delete the entry or parent it later.
    VxDeviceAttribute(std::uint16_t id, std::uint8_t module, std::uint8_t address);

    std::uint16_t id() const { return m_id; }
    std::uint8_t module() const { return m_module; }
    std::uint8_t address() const { return m_address; }

private:
    std::uint16_t m_id = 0;
    QVariant m_value;
    std::uint8_t m_flag0 = 0;
    std::uint8_t m_flag1 = 0;
    std::uint8_t m_module = 0;
    std::uint8_t m_address = 0;
};
