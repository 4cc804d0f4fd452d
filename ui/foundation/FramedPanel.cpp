#include "ui/foundation/FramedPanel.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>
#include <map>
#include <tuple>

namespace
{

// What a picture depends on; the place between device pixels in 64ths.
using PanelKey = std::tuple<int, int, qreal, int, int, QRgb, QRgb, int>;
constexpr int kPhaseSteps = 64;

// A plain line edit with the frame as its sheet, to have the sheet engine
// draw the panel as it draws a box's own; made for a picture and gone.
class PanelSource : public QLineEdit
{
public:
    using QLineEdit::initStyleOption;
};

// In device pixels, the box's corner `phase` into the first one.
QPixmap drawPanel(const QSize& size, qreal ratio, const QPointF& phase, const QColor& panel,
    const QColor& frame, int radius)
{
    PanelSource source;
    source.setStyleSheet(QStringLiteral(
        "QLineEdit { background-color: %1; border: 1px solid %2; border-radius: %3px; padding: 0px; }")
                             .arg(panel.name(QColor::HexArgb), frame.name(QColor::HexArgb))
                             .arg(radius));
    source.resize(size);
    source.ensurePolished();
    QPixmap picture(QSize(qCeil(phase.x() + size.width() * ratio), qCeil(phase.y() + size.height() * ratio)));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(phase);
    painter.scale(ratio, ratio);
    QStyleOptionFrame option;
    source.initStyleOption(&option);
    source.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &source);
    return picture;
}

} // namespace

void paintFramedPanel(
    QPainter& painter, const QSize& size, const QColor& panel, const QColor& frame, int radius)
{
    // What is painted on may be at another scale than the screen (a picture).
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    // The box's corner in 64ths of a device pixel: the whole pixels and the
    // place into the next one.
    const QPointF corner = toDevice.map(QPointF(0, 0));
    const qint64 stepsX = qRound64(corner.x() * kPhaseSteps);
    const qint64 stepsY = qRound64(corner.y() * kPhaseSteps);
    const qint64 wholeX = stepsX >= 0 ? stepsX / kPhaseSteps : -((-stepsX + kPhaseSteps - 1) / kPhaseSteps);
    const qint64 wholeY = stepsY >= 0 ? stepsY / kPhaseSteps : -((-stepsY + kPhaseSteps - 1) / kPhaseSteps);
    const int phaseX = int(stepsX - wholeX * kPhaseSteps);
    const int phaseY = int(stepsY - wholeY * kPhaseSteps);
    const QPointF whole { qreal(wholeX), qreal(wholeY) };

    static std::map<PanelKey, QPixmap> pictures;
    const PanelKey key { size.width(), size.height(), ratio, phaseX, phaseY, panel.rgba(), frame.rgba(),
        radius };
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        // A resize brings new sizes; the old ones go once there are many.
        constexpr std::size_t kMostPictures = 128;
        if (pictures.size() >= kMostPictures)
            pictures.clear();
        const QPointF phase(qreal(phaseX) / kPhaseSteps, qreal(phaseY) / kPhaseSteps);
        it = pictures.emplace(key, drawPanel(size, ratio, phase, panel, frame, radius)).first;
    }
    // One to one onto the device's pixels.
    painter.save();
    painter.setWorldTransform(
        QTransform::fromTranslate(whole.x(), whole.y()) * toDevice.inverted() * painter.worldTransform());
    painter.drawPixmap(QPointF(0, 0), it->second);
    painter.restore();
}
