/*
 * Answers modal boxes from inside their own event loop, since the code that opens one is blocked
 * until it closes. Both public entry points hand an action to whenModal, which polls by
 * single-shot timer until a modal widget is active.
 */
#include "tests/support/ModalCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace
{
constexpr int kRetryMs = 20;
constexpr int kMaxTries = 250; // five seconds of retries

// The box may open after the timer fires (a slow slot before exec()): retry
// until a modal widget is there.
void whenModal(std::function<void(QWidget*)> act, int delayMs, int tries)
{
    // The lambda holds its own copy of act because it runs after this call has returned. When
    // tries reaches 0 it gives up without a message.
    QTimer::singleShot(delayMs, [act, tries] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            if (tries > 0)
                whenModal(act, kRetryMs, tries - 1);
            return;
        }
        act(box);
    });
}

QAbstractButton* buttonWithText(QWidget* box, const QString& text)
{
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->text() == text || button->text().trimmed() == text.trimmed())
            return button;
    }
    return nullptr;
}
} // namespace

void closeNextModal(const QString& buttonText, int delayMs)
{
    whenModal(
        [buttonText](QWidget* box) {
            if (!buttonText.isEmpty()) {
                if (QAbstractButton* button = buttonWithText(box, buttonText)) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
                // With no matching button the box is still closed below, so the test isn't left
                // waiting in it.
                qWarning("closeNextModal: no button \"%s\"", qPrintable(buttonText));
            }
            box->close();
        },
        delayMs, kMaxTries);
}

void onNextModal(std::function<void(QWidget*)> act, int delayMs)
{
    whenModal(
        [act](QWidget* box) {
            // act may delete the box, which turns guard null. A box that is hidden, or covered by
            // another modal, is left alone.
            QPointer<QWidget> guard(box);
            act(box);
            if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard)
                guard->close();
        },
        delayMs, kMaxTries);
}

QAbstractButton* buttonByText(QWidget* box, const QString& text)
{
    // Matches the exact text, without the trimming that buttonWithText allows.
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}
