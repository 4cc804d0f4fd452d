/*
 * A text box that ties its selection to focus and enabled state: the base class handles each event
 * first, then gaining focus queues a select-all and being disabled clears the selection.
 */
#include "ui/foundation/LineEdit.h"

#include "ui/foundation/StyleSheetRegistry.h"

#include <QEvent>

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
    selectAllLater(this);
}

void LineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Also reached when a parent is disabled, since Qt passes that on to its children.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        deselect();
}
