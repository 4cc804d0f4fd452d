/*
 * Declares a QLabel that adds a signal carrying a request pointer, and a set-up helper for labels
 * that need no such signal.
 */
#pragma once

#include <QLabel>
#include <QRect>

struct RequestData;

class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    // Style first, then text, position and size.
    static void init(Label* label, const QString& text, int x, int y, int w, int h, const QString& style);

signals:
    void evt_dataChanged(RequestData* data);
};

void initLabel(QLabel* label, const QString& text, QRect geometry, const QString& style);
