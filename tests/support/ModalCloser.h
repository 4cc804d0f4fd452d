#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

// Answers a modal box that a test is about to open: from a single-shot timer
// it finds the active modal widget and either clicks its button whose text
// is buttonText or, with an empty text, closes it. Returns nothing; call it
// right before the line that opens the box.
void closeNextModal(const QString& buttonText = QString(), int delayMs = 50);

// Runs act on the next active modal widget (for tests that look at a box
// before answering it), then closes it unless act did.
void onNextModal(std::function<void(QWidget*)> act, int delayMs = 50);

// The button of box whose text is text, or null.
QAbstractButton* buttonByText(QWidget* box, const QString& text);
