/*
 * Chains the resets of device, UI, timing, curve and routing state into one call; state kept
 * elsewhere needs its own line here to be covered.
 */
#include "tests/support/ProgramState.h"

#include "device/DeviceSharedState.h"
#include "device/DeviceTiming.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/UiTiming.h"
#include "ui/input/RoutingTable.h"

void resetProgramState()
{
    resetDeviceUiState();
    UIGlobalConfig::instance()->reset();
    DeviceSharedState::instance().reset();
    deviceTiming().reset();
    uiTiming().reset();
    CurveDataManager::instance()->reset();
    resetRoutingTable();
}
