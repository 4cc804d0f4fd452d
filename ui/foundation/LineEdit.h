#pragma once

#include <QLineEdit>
#include <QTimer>

struct RequestData;

// Text box that selects its whole text when it gains the focus, so that
// typing replaces the value.
class LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

    static void init(LineEdit* edit, int x, int y, int w, int h, const QString& style);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged(float value);

public slots:
    void on_textEdit(QString str);
    void on_updateUi(float value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    // A disabled box shows no selection.
    void changeEvent(QEvent* event) override;
};

// Selects the whole text of a box that has just taken the focus, once the
// event loop is back: the click that gave the focus places the cursor after
// the focus-in handler returns and would undo an immediate selection. Only
// for a box that still has the focus: one that lost it meanwhile (disabled
// as it got it) would show a selection nobody can type over.
template <typename Box> void selectAllLater(Box* box)
{
    QTimer::singleShot(0, box, [box] {
        if (box->hasFocus())
            box->selectAll();
    });
}
