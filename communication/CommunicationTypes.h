#pragma once

// Communication types as setCommunicationType takes them.
constexpr int kCommunicationTypeHid = 2;
// Claimed by both the serial and the Bluetooth LE factory; the serial one,
// listed later, wins.
constexpr int kCommunicationTypeSerial = 4;
constexpr int kCommunicationTypeTcp = 5;
