#pragma once

#include <QLineEdit>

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

private:
    // Selection is deferred: the click that gave the focus places the
    // cursor after focusInEvent returns and would undo an immediate one.
    void selectAllLater();
};
