#pragma once

// Communication types as setCommunicationType takes them.
constexpr int kCommunicationTypeHid = 2;
constexpr int kCommunicationTypeSerial = 4;
constexpr int kCommunicationTypeTcp = 5;
// Bluetooth LE once shared 4 with the serial link, which made it unreachable
// (the later factory wins); it has a type of its own.
constexpr int kCommunicationTypeBle = 6;

// The link state every worker reports through connectState(), read from any
// thread.
enum TransportState : int {
    kTransportClosed = 0,
    kTransportOpen = 1,
    kTransportNoDevice = 4,
};
