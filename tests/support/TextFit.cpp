#include "tests/support/TextFit.h"

#include "ui/foundation/PushButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <cmath>

namespace
{

// Antialiasing fringes fainter than this (of 255) are not counted as ink.
constexpr int kInkAlpha = 64;
// The line edit's own margins around its text (fixed in the framework).
constexpr int kLineEditHMargin = 2;
constexpr int kLineEditVMargin = 1;

// The logical pixel a device pixel of a surface drawn at ratio dpr counts
// for: the one its centre lies in, as a widget's edges are rounded to
// device pixels.
int logicalOf(int devicePx, qreal dpr)
{
    return int(std::floor((devicePx + 0.5) / dpr));
}

QRect inkOfImage(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (255 - qGray(line[x]) < kInkAlpha)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws with draw into a surface that has pad pixels of room around box, so
// that ink falling outside box is seen too. The surface has the screen's
// pixel ratio: at 1.5x and 2x the glyphs are rasterised, and ink, as there.
template <typename Draw> QRect inkAround(const QFont& font, const QRect& box, int pad, qreal dpr, Draw draw)
{
    if (dpr <= 0)
        dpr = qApp->devicePixelRatio();
    const QSize logical(qMax(0, box.width()) + 2 * pad, qMax(0, box.height()) + 2 * pad);
    QImage image(QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr))),
        QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    // Opaque, as a window's surface is: the glyphs are then rasterised as
    // they are on screen.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.translate(pad - box.x(), pad - box.y());
        draw(painter);
    }
    const QRect device = inkOfImage(image);
    if (device.isNull())
        return device;
    const QRect ink(QPoint(logicalOf(device.left(), dpr), logicalOf(device.top(), dpr)),
        QPoint(logicalOf(device.right(), dpr), logicalOf(device.bottom(), dpr)));
    return ink.translated(box.x() - pad, box.y() - pad);
}

int padFor(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    return 2 * metrics.height() + metrics.horizontalAdvance(text);
}

// What the widget leaves visible of itself: its own rectangle, cut by every
// ancestor up to its window.
QRect visibleRect(const QWidget* widget)
{
    QRect visible = widget->rect();
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        visible &= QRect(widget->mapFrom(p, QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return visible;
}

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct Placed {
    QString text;
    QRect ink;
    QRect room;
};

QString problem(const QWidget* w, const Placed& p)
{
    return QStringLiteral("%1 '%2' ink %3 outside room %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), p.text, describe(p.ink), describe(p.room));
}

Placed inBox(const QWidget* w, const QString& text, const QRect& box, int alignment, const QRect& room)
{
    return { text, inkRect(w->font(), box, alignment, text, w->devicePixelRatioF()), room & visibleRect(w) };
}

QList<Placed> placeLabel(QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return {};
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return {};
    const int m = label->margin();
    const QRect box = label->contentsRect().adjusted(m, m, -m, -m);
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    return { inBox(label, text, box, flags, box) };
}

QList<Placed> placeButton(QAbstractButton* button)
{
    const QString text = button->text();
    if (text.isEmpty())
        return {};
    QStyle* style = button->style();
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = text;
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        const QRect box = style->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, button);
        return { inBox(button, text, box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box) };
    }
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = text;
    QRect box = button->rect();
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        if (push->menu())
            opt.features |= QStyleOptionButton::HasMenu;
        // An own button's look is painted from its sheet, not carried.
        const auto* own = qobject_cast<const PushButton*>(push);
        box = own ? own->textRoom() : style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        if (push->menu())
            box.adjust(0, 0, -style->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, button), 0);
    }
    return { inBox(button, text, box, Qt::AlignCenter | Qt::TextShowMnemonic, box) };
}

QList<Placed> placeCombo(QComboBox* combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.subControls = QStyle::SC_All;
    const QRect field
        = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const QRect box = field.adjusted(1, 0, -1, 0);
    QList<Placed> out;
    if (combo->isEditable())
        return out; // its line edit is checked as a widget of its own
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).isEmpty())
            out << inBox(combo, combo->itemText(i), box, Qt::AlignLeft | Qt::AlignVCenter, field);
    return out;
}

// The framework's line edit: a centred line of the font's height inside the
// contents rectangle, which clips it; a text wider than the line scrolls.
QList<Placed> placeLineEdit(QLineEdit* edit)
{
    const QString text = edit->displayText();
    if (text.isEmpty())
        return {};
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.lineWidth
        = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit);
    const QMargins margins = edit->textMargins();
    r.adjust(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    const QFontMetrics fm(edit->font());
    int top = 0;
    const Qt::Alignment align = edit->alignment();
    if (align & Qt::AlignBottom)
        top = r.y() + r.height() - fm.height() - kLineEditVMargin;
    else if (align & Qt::AlignTop)
        top = r.y() + kLineEditVMargin;
    else
        top = r.y() + (r.height() - fm.height() + 1) / 2;
    const QRect line(r.x() + kLineEditHMargin, top, r.width() - 2 * kLineEditHMargin, fm.height());
    const int minLB = qMax(0, -fm.minLeftBearing());
    const int minRB = qMax(0, -fm.minRightBearing());
    const int used = fm.horizontalAdvance(text) + 1 + minLB + minRB;
    int x = line.x();
    if (minLB + used <= line.width()) {
        if (align & Qt::AlignRight)
            x += line.width() - used - 1;
        else if (align & Qt::AlignHCenter)
            x += (line.width() - used) / 2;
        x += minLB;
    } else {
        // Scrolled so that the cursor shows, as the framework does from a
        // text that started at its left.
        const int cursorX = fm.horizontalAdvance(text.left(edit->cursorPosition()));
        if (cursorX >= line.width())
            x -= cursorX - line.width() + 1;
    }
    const QRect ink = inkAround(edit->font(), line, padFor(edit->font(), text), edit->devicePixelRatioF(),
        [&](QPainter& p) { p.drawText(QPointF(x, top + fm.ascent()), text); });
    return { Placed { text, ink, r & visibleRect(edit) } };
}

QList<Placed> place(QWidget* w)
{
    w->ensurePolished();
    if (auto* label = qobject_cast<QLabel*>(w))
        return placeLabel(label);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return placeButton(button);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return placeCombo(combo);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return placeLineEdit(edit);
    return {};
}

} // namespace

QRect inkRect(const QFont& font, const QRect& box, int alignment, const QString& text, qreal dpr)
{
    // The widgets' own drawing clips the text to box; here it must not, so
    // that the ink falling outside is seen.
    return inkAround(font, box, padFor(font, text), dpr,
        [&](QPainter& p) { p.drawText(box, alignment | Qt::TextDontClip, text); });
}

QRect inkRectAt(const QFont& font, const QPoint& baseline, const QString& text, qreal dpr)
{
    const QRect origin(baseline, QSize(0, 0));
    return inkAround(font, origin, padFor(font, text), dpr, [&](QPainter& p) { p.drawText(baseline, text); });
}

QStringList textFitProblemsOf(QWidget* widget)
{
    QStringList problems;
    for (const Placed& p : place(widget))
        if (!p.ink.isNull() && !p.room.contains(p.ink))
            problems << problem(widget, p);
    return problems;
}

QStringList textFitProblems(QWidget* root, const QStringList& except)
{
    QStringList problems;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w != root && !w->isVisibleTo(root))
            continue;
        for (const Placed& p : place(w))
            if (!except.contains(p.text) && !p.ink.isNull() && !p.room.contains(p.ink))
                problems << problem(w, p);
    }
    return problems;
}
