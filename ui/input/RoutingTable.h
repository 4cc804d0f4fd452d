#pragma once

// The routing of input sources to the twelve outputs, one row per output
// channel (row = channel - 1), each row the channel's 28-byte routing
// parameter. 20 bytes of a row are route cells (bit 7 routed, bits 0..6
// level 0..100); the other 8 have no cell and are stored and sent as they
// came. Static storage that outlives every widget; GUI thread only.

constexpr int kRouteRows = 12;
constexpr int kRouteRowBytes = 28;
constexpr int kRouteCellsPerRow = 20;
constexpr int kRouteAnalogueCells = 12; // Hi-1..Hi-6 and Low-1..Low-6, interleaved
constexpr unsigned char kRouteRoutedBit = 0x80;
constexpr unsigned char kRouteLevelMask = 0x7F;
constexpr unsigned char kRouteCellStart = 100; // level 100, not routed

extern unsigned char routingTable[kRouteRows][kRouteRowBytes];

// Row byte of each cell, in the order the grid creates the cells: Hi-1,
// Low-1, Hi-2, Low-2, ..., Hi-6, Low-6, then BT-L/R, UDISK-L/R, OPT-L/R,
// USB-L/R.
constexpr int kRouteSourceColumn[kRouteCellsPerRow]
    = { 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 16, 17, 18, 19, 20, 21, 24, 25 };

// Every byte back to kRouteCellStart.
void resetRoutingTable();
