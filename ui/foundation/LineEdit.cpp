#include "ui/foundation/LineEdit.h"

#include "ui/foundation/StyleSheetRegistry.h"

#include <QEvent>
#include <QTimer>

LineEdit::LineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &LineEdit::on_textEdit);
}

void LineEdit::init(LineEdit* edit, int x, int y, int w, int h, const QString& style)
{
    applyStyleSheet(edit, style);
    edit->resize(w, h);
    edit->move(x, y);
}

void LineEdit::on_textEdit(QString) { }

void LineEdit::on_updateUi(float) { }

void LineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAllLater();
}

void LineEdit::selectAllLater()
{
    // Only for a box that still has the focus: one that lost it meanwhile
    // (disabled as it got it) would show a selection nobody can type over.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void LineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        deselect();
}
