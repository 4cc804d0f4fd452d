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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void evt_indexChanged(int index);

public slots:
    void on_indexChanged(int index);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // QComboBox makes its pop-up just to hand a style or font change on to
    // it. Before the first opening such a change is kept and given to
    // QComboBox when its result is first needed: at the opening, or when
    // the size hints it caches are asked for.
    void handOnKeptChanges();

    bool m_listViewSet = false;
    bool m_styleChangeKept = false;
    bool m_fontChangeKept = false;
};
