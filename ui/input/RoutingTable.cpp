/*
 * Holds the shared routing bytes and resets them all together.
 */
#include "ui/input/RoutingTable.h"

#include <cstring>

unsigned char routingTable[kRouteRows][kRouteRowBytes];

void resetRoutingTable()
{
    std::memset(routingTable, kRouteCellStart, sizeof routingTable);
}
