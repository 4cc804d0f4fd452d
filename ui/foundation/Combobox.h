#pragma once

#include <QComboBox>
#include <QRect>
#include <QStringList>

// Drop-down list of every panel. User choices are announced with
// evt_indexChanged; device values are shown with setCurrentIndexQuiet,
// which announces nothing. Right/Left walk the focus list.
class Combobox : public QComboBox
{
    Q_OBJECT
public:
    explicit Combobox(QWidget* parent = nullptr);

    // The text and style are accepted and not applied: every box keeps the
    // shared look its constructor gave it.
    static void init(Combobox* box, const QString& text, int x, int y, int w, int h,
        const QString& styleSheet, const QStringList& items);
    static void init(Combobox* box, QRect geometry, const QString& styleSheet, const QStringList& items);

    void setCurrentIndexQuiet(int index);
    int getIndex() const { return currentIndex(); }

signals:
    void evt_indexChanged(int index);

public slots:
    void on_indexChanged(int index);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_listViewSet = false;
};
