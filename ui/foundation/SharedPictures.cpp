#include "ui/foundation/SharedPictures.h"

#include "ui/foundation/StyledPictures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QWidget>
#include <QtMath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

// A place between device pixels is taken in 64ths.
constexpr int kPhaseSteps = 64;

// Whole device pixels and 64ths into the next one, of a coordinate.
void splitPlace(qreal device, qint64& whole, int& phase)
{
    const qint64 steps = qRound64(device * kPhaseSteps);
    whole = steps >= 0 ? steps / kPhaseSteps : -((-steps + kPhaseSteps - 1) / kPhaseSteps);
    phase = int(steps - whole * kPhaseSteps);
}

// What a framed panel is drawn from.
struct PanelLook {
    QRgb panel = 0;
    QRgb frame = 0;
    int radius = 0;
    bool operator<(const PanelLook& other) const
    {
        return std::tie(panel, frame, radius) < std::tie(other.panel, other.frame, other.radius);
    }
};

// One picture: its look, size, scale and place between device pixels. A
// value, not a text: the key is made at every paint of every box.
struct PictureKey {
    PanelLook look;
    int width = 0;
    int height = 0;
    qreal ratio = 1.0;
    int phaseX = 0;
    int phaseY = 0;
    bool operator<(const PictureKey& other) const
    {
        return std::tie(look, width, height, ratio, phaseX, phaseY)
            < std::tie(other.look, other.width, other.height, other.ratio, other.phaseX, other.phaseY);
    }
};

// The picture for `rect` (logical) of `look` is made by `draw` when no
// picture of that look at this scale and place is kept, and laid on the
// device's pixels. `draw` paints into a painter whose origin is the place
// between device pixels into the picture and whose units are the widget's
// logical pixels.
template <typename Drawing>
void paintShared(QPainter& painter, const QRect& rect, const PanelLook& look, const Drawing& draw)
{
    // What is painted on may be at another scale than the screen (a picture).
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    const QPointF corner = toDevice.map(QPointF(rect.topLeft()));
    qint64 wholeX = 0;
    qint64 wholeY = 0;
    int phaseX = 0;
    int phaseY = 0;
    splitPlace(corner.x(), wholeX, phaseX);
    splitPlace(corner.y(), wholeY, phaseY);

    static std::map<PictureKey, QPixmap> pictures;
    const PictureKey key { look, rect.width(), rect.height(), ratio, phaseX, phaseY };
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        // A resize brings new sizes; the old ones go once there are many.
        constexpr std::size_t kMostPictures = 160;
        if (pictures.size() >= kMostPictures)
            pictures.clear();
        const QPointF phase(qreal(phaseX) / kPhaseSteps, qreal(phaseY) / kPhaseSteps);
        QPixmap picture(
            QSize(qCeil(phase.x() + rect.width() * ratio), qCeil(phase.y() + rect.height() * ratio)));
        picture.fill(Qt::transparent);
        {
            QPainter into(&picture);
            into.translate(phase);
            into.scale(ratio, ratio);
            draw(into);
        }
        it = pictures.emplace(key, std::move(picture)).first;
    }
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(qreal(wholeX), qreal(wholeY)) * toDevice.inverted()
        * painter.worldTransform());
    painter.drawPixmap(QPointF(0, 0), it->second);
    painter.restore();
}

// A plain widget with the frame as its sheet, to have the sheet engine draw
// the panel as it draws a box's own. One is kept for each look: making one
// and parsing its sheet costs more than drawing the picture. Not a line
// edit: that would lay out its empty text, and load a font nothing else
// shows, for a panel.
using PanelSource = QWidget;

PanelSource& panelSource(const PanelLook& look)
{
    static std::map<PanelLook, std::unique_ptr<PanelSource>> sources;
    static const bool cleared = [] {
        // Widgets must go before the application does.
        qAddPostRoutine([] { sources.clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    std::unique_ptr<PanelSource>& source = sources[look];
    if (!source) {
        source = std::make_unique<PanelSource>();
        source->setStyleSheet(QStringLiteral(
            "QWidget { background-color: %1; border: 1px solid %2; border-radius: %3px; padding: 0px; }")
                                  .arg(QColor::fromRgba(look.panel).name(QColor::HexArgb),
                                      QColor::fromRgba(look.frame).name(QColor::HexArgb))
                                  .arg(look.radius));
        source->ensurePolished();
    }
    return *source;
}

} // namespace

void paintFramedPanel(
    QPainter& painter, const QSize& size, const QColor& panel, const QColor& frame, int radius)
{
    const PanelLook look { panel.rgba(), frame.rgba(), radius };
    paintShared(painter, QRect(QPoint(0, 0), size), look, [&](QPainter& into) {
        PanelSource& source = panelSource(look);
        source.resize(size);
        // What a line edit gives the style for its panel.
        QStyleOptionFrame option;
        option.initFrom(&source);
        option.lineWidth = source.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &source);
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        source.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &into, &source);
    });
}

namespace
{

// What tells one look from another: a sheet's selectors name the class and
// the object.
struct LookKey {
    const QMetaObject* type = nullptr;
    QString name;
    QString sheet;
    bool operator<(const LookKey& other) const
    {
        return std::tie(type, name, sheet) < std::tie(other.type, other.name, other.sheet);
    }
};

struct Look {
    QString sheet;
    std::unique_ptr<QPushButton> source; // hidden, carrying the sheet
};

// The states a button's sheet can tell apart (:hover, :pressed, :checked,
// :disabled, :focus, :flat, :default); whether the window is active is left
// out, as no button's sheet looks at it.
constexpr int kFaceStates = QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken
    | QStyle::State_On | QStyle::State_Off | QStyle::State_Raised | QStyle::State_HasFocus;

struct Looks {
    std::map<LookKey, int> ids;
    std::vector<Look> looks;
    // Some two hundred buttons show at once; a resize or a new scale brings
    // new places, and the old pictures go once there are many. By look: they
    // go with the looks.
    StyledPictures faces { 600 };
    QSet<QString> texts; // one copy of each text shown, known by its address
};

Looks& looks()
{
    static Looks all;
    static bool cleared = false;
    if (!cleared) {
        // Widgets must go before the application does; an application made
        // after it starts afresh.
        cleared = true;
        qAddPostRoutine([] {
            all = Looks();
            cleared = false;
        });
    }
    return all;
}

} // namespace

int buttonLook(const QPushButton& button, const QString& sheet)
{
    // Pictures stand for what a sheet draws, not for properties it sets on
    // the button or selects it by.
    if (sheet.isEmpty() || sheet.contains(QLatin1String("qproperty-")) || sheet.contains(QLatin1Char('[')))
        return -1;
    Looks& all = looks();
    const LookKey key { button.metaObject(), button.objectName(), sheet };
    const auto found = all.ids.find(key);
    if (found != all.ids.end())
        return found->second;
    int id = -1;
    QObject* made = button.metaObject()->newInstance(Q_ARG(QWidget*, nullptr));
    if (auto* source = qobject_cast<QPushButton*>(made)) {
        source->setObjectName(key.name);
        source->setStyleSheet(sheet);
        source->ensurePolished();
        id = int(all.looks.size());
        all.looks.push_back(Look { sheet, std::unique_ptr<QPushButton>(source) });
    } else {
        delete made;
    }
    all.ids.emplace(key, id);
    return id;
}

const QString& buttonLookSheet(int look)
{
    static const QString none;
    const Looks& all = looks();
    return look >= 0 && look < int(all.looks.size()) ? all.looks[std::size_t(look)].sheet : none;
}

const QFont& buttonLookFont(int look)
{
    static const QFont none;
    const Looks& all = looks();
    return look >= 0 && look < int(all.looks.size()) ? all.looks[std::size_t(look)].source->font() : none;
}

QRect buttonLookContents(int look, const QStyleOptionButton& option)
{
    const Looks& all = looks();
    if (look < 0 || look >= int(all.looks.size()))
        return option.rect;
    QPushButton& source = *all.looks[std::size_t(look)].source;
    source.resize(option.rect.size());
    return source.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &source);
}

void paintButtonFace(QPainter& painter, int look, const QStyleOptionButton& option)
{
    Looks& all = looks();
    if (look < 0 || look >= int(all.looks.size()))
        return;
    const Look& shown = all.looks[std::size_t(look)];
    const QChar* text = all.texts.insert(option.text)->constData();
    const StyledPictureFields fields { look, int(option.state & kFaceStates), int(option.features),
        int(option.direction), int(painter.renderHints()), qint64(reinterpret_cast<quintptr>(text)) };
    const QSize size = option.rect.size();
    all.faces.paint(painter, shown.sheet.constData(), fields, size, [&](QPainter& into) {
        QPushButton& source = *shown.source;
        source.resize(size);
        QStyleOptionButton face = option;
        face.rect = QRect(QPoint(0, 0), size);
        // The sheet's font and colours, as the button would have them.
        face.fontMetrics = source.fontMetrics();
        face.palette = source.palette();
        face.palette.setCurrentColorGroup(option.palette.currentColorGroup());
        into.setFont(source.font());
        source.style()->drawControl(QStyle::CE_PushButton, &face, &into, &source);
    });
}
