#include "app/StartupScale.h"

#include "platform/ProcessRestart.h"
#include "platform/X11Desktop.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace
{

constexpr double kBaseDpi = 96;
constexpr double kMillimetresAnInch = 25.4;
constexpr double kHundredths = 100;
constexpr double kRoundingSlack = 1e-9;
const QSize kDesignSize(TQ817_MainWindow::kDesignWidth, TQ817_MainWindow::kDesignHeight);

// Qt's own variable: a factor over the screen's, read when the application
// object is made.
constexpr char kQtScaleFactor[] = "QT_SCALE_FACTOR";
// Set beside it where the program set it, so that a restarted run does not
// take it for the user's: "read" where it came from the X11 desktop before
// the application object, "restarted" where a run restarted the program
// with it.
constexpr char kFittedMark[] = "DSP_FITTED_SCALE";
constexpr char kFittedBeforeStart[] = "read";
constexpr char kFittedByRestart[] = "restarted";

// A scale the user asked for is theirs, fitting or not.
bool userSetScale()
{
    return qEnvironmentVariableIsSet(kQtScaleFactor) || qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")
        || qEnvironmentVariableIsSet("QT_USE_PHYSICAL_DPI");
}

// The plugin Qt will load: the first of QT_QPA_PLATFORM's names, without
// its options; X11 where none is named.
QByteArray requestedPlatform()
{
    const QByteArray named = qgetenv("QT_QPA_PLATFORM").split(';').value(0).split(':').value(0);
    return named.isEmpty() ? QByteArrayLiteral("xcb") : named;
}

// The density Qt's X11 plugin derives its factor from: QT_FONT_DPI, else
// Xft.dpi, else the screen's size in millimetres.
double qtDpiOf(const platform::X11Desktop& desktop)
{
    const int forced = qEnvironmentVariableIntValue("QT_FONT_DPI");
    if (forced > 0)
        return forced;
    if (desktop.xftDpi > 0)
        return desktop.xftDpi;
    if (desktop.millimetres.width() > 0)
        return kMillimetresAnInch * desktop.screen.width() / desktop.millimetres.width();
    return kBaseDpi;
}

// `factor` is over the one Qt takes from the screen.
void setFittedFactor(double factor)
{
    qputenv(kQtScaleFactor, QByteArray::number(factor, 'g', 17));
    qputenv(kFittedMark, kFittedBeforeStart);
}

bool fitsScreen(const QScreen& screen)
{
    const QSize available = screen.availableGeometry().size();
    return available.width() >= kDesignSize.width() && available.height() >= kDesignSize.height();
}

} // namespace

double fittedScaleFactor(const QSize& screen, const QRect& workArea, double dpi)
{
    const double desktop = dpi / kBaseDpi;
    const QRect whole(QPoint(0, 0), screen);
    QRect area = workArea.isEmpty() ? whole : whole.intersected(workArea);
    // An area off the screen is no area a window manager meant.
    if (area.isEmpty())
        area = whole;
    if (area.isEmpty())
        return desktop;
    const double fits
        = std::min(double(area.width()) / kDesignSize.width(), double(area.height()) / kDesignSize.height());
    return std::min(desktop, fits);
}

void fitScaleToX11Desktop()
{
    if (userSetScale() || qEnvironmentVariableIsSet(kFittedMark) || requestedPlatform() != "xcb")
        return;
    const std::optional<platform::X11Desktop> desktop = platform::readX11Desktop();
    if (!desktop)
        return;
    const double dpi = qtDpiOf(*desktop);
    const double fitted = fittedScaleFactor(desktop->screen, desktop->workArea, dpi);
    const double desktopFactor = dpi / kBaseDpi;
    if (fitted < desktopFactor)
        setFittedFactor(fitted / desktopFactor);
}

void fitScaleToScreen()
{
    // The environment is only read here: other threads run by now.
    const QByteArray mark = qgetenv(kFittedMark);
    const bool ownFactor = !mark.isEmpty();
    const double factor = ownFactor ? qEnvironmentVariable(kQtScaleFactor).toDouble() : 1;
    if (mark == kFittedByRestart || (!ownFactor && userSetScale()) || factor <= 0)
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || fitsScreen(*screen))
        return;
    // Qt's screen in device pixels, as the fit takes it; the factor Qt
    // applies is the desktop's. On X11 this is the screen of several a
    // window opens on; on Wayland the whole output, Qt knowing no work area.
    const double ratio = screen->devicePixelRatio();
    const QRect available = screen->availableGeometry().translated(-screen->geometry().topLeft());
    const double fitted = fittedScaleFactor(screen->geometry().size() * ratio,
        QRect(available.topLeft() * ratio, available.size() * ratio), kBaseDpi * ratio);
    // In hundredths, the design's sides are whole points (12 and 7 a
    // hundredth), so on Wayland each buffer side is a whole multiple of the
    // output's scale, as the compositor requires.
    const double rounded = std::floor(factor * fitted / ratio * kHundredths + kRoundingSlack) / kHundredths;
    platform::restartProgram(
        { { kQtScaleFactor, QByteArray::number(std::max(rounded, 1 / kHundredths), 'g', 17) },
            { kFittedMark, kFittedByRestart } });
    qWarning("cannot restart at the scale that fits the screen: %s", std::strerror(errno));
}
