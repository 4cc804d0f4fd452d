/*
 * Both constructors only fill the identity fields; the flags keep their in-class zeros.
 */
#include "device/VxDeviceAttribute.h"

VxDeviceAttribute::VxDeviceAttribute(std::uint16_t id)
    : m_id(id)
{
}

VxDeviceAttribute::VxDeviceAttribute(std::uint16_t id, std::uint8_t module, std::uint8_t address)
    : m_id(id)
    , m_module(module)
    , m_address(address)
{
}
