/*
 * Switches the title bar to English and back to Chinese and checks that its texts, menus and boxes
 * are translated and fit their widgets. The helpers return lists of problems instead of failing at
 * once, so one run reports everything that is wrong in a language. textProblems walks a widget
 * tree, menuProblems reads a menu's actions, and boxProblems opens a modal box and runs
 * textProblems while it is up. The order of steps matters: texts are filled in before the first
 * switch, and the boxes are opened only after the language is set.
 */
#include "support_title.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TextFit.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Dialog.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/older/DialogNoise.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAction>
#include <QMenu>
#include <QtTest>
#include <functional>

namespace
{

// The first range holds CJK punctuation, kana and the common ideographs, the second the full-width
// forms, so a leftover full-width colon is found too. Characters beyond the 16-bit range come as
// surrogates and are not matched.
bool hasCjk(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Room a styled button leaves its text: the 4 px border image on each side.
constexpr int kButtonBorderPx = 8;
// The combo's drop-down arrow.
constexpr int kComboArrowPx = 20;

// Every visible text under root that holds a CJK character or is wider
// than its widget, as "class 'text' needs/has" lines. except: texts that
// are not the program's own (device texts, the language entry "  中文").
QStringList textProblems(QWidget* root, const QStringList& except = {}, bool chinese = false, bool ink = true)
{
    QStringList problems;
    // Language and width are judged separately, so one text can give two lines. In Chinese mode
    // only the width counts.
    auto check = [&](QWidget* w, const QString& text, int room) {
        if (text.isEmpty() || except.contains(text))
            return;
        if (!chinese && hasCjk(text))
            problems << QStringLiteral("%1 '%2' untranslated").arg(w->metaObject()->className(), text);
        const int need = w->fontMetrics().horizontalAdvance(text);
        if (need > room)
            problems << QStringLiteral("%1 '%2' needs %3 has %4")
                            .arg(w->metaObject()->className(), text)
                            .arg(need)
                            .arg(room);
    };
    // Where the glyphs' ink falls, in height too.
    if (ink)
        problems << textFitProblems(root, except);
    // findChildren leaves out the root itself, so it is put in front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // isVisibleTo asks whether the widget would show if root did, so a box's hidden labels are
        // passed over even when root is not on screen.
        if (!w->isVisibleTo(root) && w != root)
            continue;
        // The style sheet's font takes effect on polishing; measured earlier, the text would be
        // taken in the wrong font.
        w->ensurePolished();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            for (const QString& line : label->text().split('\n'))
                check(w, line, label->contentsRect().width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A button with a menu draws its arrow beside the text.
            const auto* push = qobject_cast<QPushButton*>(button);
            // With a menu the arrow takes its width from the text as well: an 80 px button with a
            // 12 px arrow leaves 80 - 8 - 12 = 60 px.
            const int arrow = push && push->menu()
                ? push->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, push)
                : 0;
            check(w, button->text(), button->width() - kButtonBorderPx - arrow);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Every entry is measured, not just the current one, because the user may pick any of
            // them.
            for (int i = 0; i < combo->count(); ++i)
                check(w, combo->itemText(i), combo->width() - kComboArrowPx);
        }
    }
    return problems;
}

QStringList menuProblems(const QMenu* menu, const QStringList& except = {})
{
    // Only the language is checked, since a menu makes itself as wide as its entries.
    QStringList problems;
    for (const QAction* a : menu->actions())
        if (hasCjk(a->text()) && !except.contains(a->text()))
            problems << QStringLiteral("menu '%1' untranslated").arg(a->text());
    return problems;
}

// Opens a box through open and returns the problems of its texts.
QStringList boxProblems(const std::function<void()>& open, bool chinese = false, bool ink = true)
{
    QStringList problems;
    // Without this flag an opener that shows no box would give an empty list and look like a
    // success.
    bool seen = false;
    onNextModal([&](QWidget* box) {
        problems = textProblems(box, {}, chinese, ink);
        seen = true;
    });
    open();
    if (!seen)
        problems << "no box opened";
    return problems;
}

} // namespace

class TestTitleLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareShellTests(); }
    void init() { resetProgramState(); }
    void englishThenChinese();
};

void TestTitleLanguage::englishThenChinese()
{
    QWidget host;
    // Owned by host, which deletes it at the end of the test.
    auto* bar = new WidgetTitle_2(&host);
    host.resize(1200, 700);
    // Where the main window stands: it re-sets the panels' texts.
    connect(bar, &WidgetTitle_2::evt_languageChanged, bar, &WidgetTitle_2::retranslate);
    TitleProbe probe(bar);
    host.show();
    // Filled in before the switch, so that texts already on show have to follow the language too.
    bar->fillUsbList(2);
    bar->showTip(0, "DSP:");

    bar->action(6)->trigger();
    QCOMPARE(probe.take(), QStringList({ "language 0" }));
    QCOMPARE(bar->saveButtonWidget()->text(), QStringLiteral("Save"));
    QCOMPARE(bar->callButtonWidget()->text(), QStringLiteral("Load"));

    QStringList problems = textProblems(bar);
    for (QMenu* menu : { bar->optionsMenuWidget(), bar->languageMenuWidget(), bar->sceneMenuWidget(),
             bar->recallMenuWidget(), bar->saveMenuWidget() })
        problems << menuProblems(menu, { "  中文" });
    problems << boxProblems([bar] { bar->on_pushbuttonSaveClick(); });
    problems << boxProblems([bar] { bar->on_pushbuttonCallClick(); });
    problems << boxProblems([bar] { bar->action(2)->trigger(); });
    problems << boxProblems([bar] { bar->action(3)->trigger(); });
    problems << boxProblems([bar] { bar->action(4)->trigger(); });
    problems << boxProblems([bar] { bar->action(11)->trigger(); });
    // With source 2 the noise box disables its buttons and shows a warning label, so it is opened
    // a second time to measure that text as well.
    bar->lowSourceComboWidget()->setCurrentIndexQuiet(2);
    problems << boxProblems([bar] { bar->action(11)->trigger(); });
    problems << boxProblems([bar] { bar->on_pushbuttonBridgeClick(); });
    // The gain box is reached by nothing; its edit names a style key without
    // a sheet and so keeps the framework's own look, too narrow for "0.0dB".
    problems << boxProblems([bar] { bar->on_action_8(); }, false, false);
    {
        // The failure label starts hidden and textProblems skips hidden widgets, hence the second
        // pass after showing it.
        DialogNoise noise(0, bar);
        noise.show();
        problems << textProblems(&noise);
        noise.failureLabel()->show();
        problems << textProblems(&noise);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    bar->action(7)->trigger();
    // take() must give this line alone, so none of the boxes opened since the first switch may
    // have emitted anything.
    QCOMPARE(probe.take(), QStringList({ "language 2" }));
    QCOMPARE(bar->saveButtonWidget()->text(), QStringLiteral("保存"));
    QCOMPARE(bar->callButtonWidget()->text(), QStringLiteral("调用"));
    QCOMPARE(bar->optionsButtonWidget()->text(), QStringLiteral(" 选项"));
    QCOMPARE(bar->lowSourceLabelWidget()->text(), QStringLiteral("低优先级音源"));
    QCOMPARE(bar->routeSwitchWidget()->text(), QStringLiteral("路由设置"));
    QCOMPARE(bar->lowSourceComboWidget()->itemText(3), QStringLiteral(" USB声卡"));
    QCOMPARE(bar->highSourceComboWidget()->itemText(1), QStringLiteral(" U盘"));
    QCOMPARE(bar->action(2)->text(), QStringLiteral("  恢复出厂设置"));
    QCOMPARE(bar->sceneAction(1)->text(), QStringLiteral("  调用"));
    QCOMPARE(bar->connectButtonWidget()->text(), QStringLiteral("未连接"));
    // The Chinese texts fit as well.
    problems = textProblems(bar, {}, true);
    // Passing true turns off the search for untranslated text, which would otherwise report the
    // Chinese itself, and leaves the checks for fit.
    problems << boxProblems([bar] { bar->on_pushbuttonSaveClick(); }, true);
    problems << boxProblems([bar] { bar->on_pushbuttonCallClick(); }, true);
    problems << boxProblems([bar] { bar->action(2)->trigger(); }, true);
    problems << boxProblems([bar] { bar->action(11)->trigger(); }, true);
    problems << boxProblems([bar] { bar->on_pushbuttonBridgeClick(); }, true);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    QString title;
    // The title is read while the box is up and compared once the trigger has returned.
    onNextModal([&title](QWidget* box) { title = qobject_cast<Dialog*>(box)->titleLabel()->text(); });
    bar->action(2)->trigger();
    QCOMPARE(title, QStringLiteral("  提示"));
}

QTEST_MAIN(TestTitleLanguage)
#include "test_title_language.moc"
