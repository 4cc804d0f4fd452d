/*
 * Defines the executor base's constructor, which only passes on the parent, and its destructor.
 */
#include "device/VirtualDeviceExecutor.h"

VirtualDeviceExecutor::VirtualDeviceExecutor(QObject* parent)
    : QObject(parent)
{
}

VirtualDeviceExecutor::~VirtualDeviceExecutor() = default;
