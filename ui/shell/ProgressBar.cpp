/*
 * Gives the bar a 0 to 100 range; setValue() ignores values outside it.
 */
#include "ui/shell/ProgressBar.h"

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
}
