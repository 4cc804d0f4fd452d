/*
 * Hands every caller one shared settings object, built on first use.
 */
#include "ui/foundation/UiTiming.h"

UiTiming& uiTiming()
{
    static UiTiming timing;
    return timing;
}
