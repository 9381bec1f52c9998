// SPDX-License-Identifier: MIT
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QtTest>

#include "shell/ui/CMainFrame.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/SettingsProfile.h"
#include "support/NetworkInstrument.h"
#include "support/QtTestSupport.h"
#include "support/TestContext.h"
#include "terminal/ui/CTerminalChildFrm.h"
#include "terminal/ui/CTerminalInputView.h"
#include "terminal/ui/CTerminalOutputView.h"
#include "terminal/ui/MacroEditorDialog.h"
#include "terminal/ui/SerialPollDialog.h"
#include "terminal/ui/TerminalSettingsDialog.h"

namespace corvix {

namespace {

// Serial number the simulated instrument puts in its identification reply; the slots look for it
// in the output pane.
const QString kSerialNumber = "KA35400217";

}  // namespace

// Every slot gets its own scratch profile through init and cleanup, so settings written by one
// slot never reach the next; nothing else is shared.
class TerminalUiTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_scratch = std::make_unique<test::ScratchProfile>(); }
    void cleanup() { m_scratch.reset(); }

    void aTypedQueryShowsItsReplyInTheOutputPane() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CTerminalChildFrm* terminal = startOn(app, instrument);
        QVERIFY(terminal);
        // A fresh input pane starts with one banner line and an empty line after it.
        QCOMPARE(terminal->inputView()->toPlainText(), QString("Vireon Corvix\n"));

        QTest::keyClicks(terminal->inputView(), "*IDN?");
        QTest::keyClick(terminal->inputView(), Qt::Key_Return);
        // The reply arrives asynchronously, so QTRY_VERIFY polls until the output holds it or
        // times out.
        QTRY_VERIFY(terminal->outputView()->toPlainText().contains(kSerialNumber));
        QVERIFY(terminal->outputView()->isReadOnly());

        // The line sent comes back with Up, and Down returns to an empty line.
        QTest::keyClick(terminal->inputView(), Qt::Key_Up);
        // Up places the last line sent on the current empty line instead of replacing the pane's
        // text.
        QCOMPARE(terminal->inputView()->toPlainText(), QString("Vireon Corvix\n*IDN?\n*IDN?"));
        QTest::keyClick(terminal->inputView(), Qt::Key_Down);
        QCOMPARE(terminal->inputView()->toPlainText(), QString("Vireon Corvix\n*IDN?\n"));

        terminal->action(CTerminalChildFrm::kClearOutput)->trigger();
        QCOMPARE(terminal->outputView()->toPlainText(), QString());
    }

    // The instrument goes away and comes back on the same port: the status bar says so and
    // the terminal tells it once, while the terminal's polls go on.
    void theStatusBarAndTheTerminalFollowTheInstrumentAwayAndBack() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CTerminalChildFrm* terminal = startOn(app, instrument);
        QVERIFY(terminal);
        CMainFrame* frame = app.mainFrame();
        QTRY_COMPARE(frame->connectionText(), QString("connected"));

        // Stopping the simulated server makes the connection fail on the same port it later comes
        // back on.
        instrument.server.stop();
        const QString lost = "connection lost: the connection was refused";
        QTRY_VERIFY(frame->connectionText().startsWith(lost));
        QVERIFY(frame->connectionText().endsWith(QString("port %1").arg(instrument.server.port())));
        // Waits long enough for further polls to run, so a repeated notice would show up as a
        // count above 1.
        QTest::qWait(300);
        QCOMPARE(terminal->outputView()->toPlainText().count("--- connection lost"), 1);

        instrument.server.start();
        // The server restarts on its earlier port, and the status text changes to reconnected.
        QTRY_COMPARE(frame->connectionText(), QString("reconnected"));
        QCOMPARE(terminal->outputView()->toPlainText().count("--- connected again ---"), 1);
        QCOMPARE(terminal->outputView()->toPlainText().count("--- connection lost"), 1);
    }

    void macroKeysAndAutoRefreshReachTheWindow() {
        test::NetworkInstrument instrument;
        // Macro 2 is written before the app is built so the terminal finds it at startup; a repeat
        // of 2 sends the command twice.
        m_scratch->settings().setString("Macros", "Macro2", "*IDN?");
        m_scratch->settings().setString("Macros", "Macro2Name", "Ident");
        m_scratch->settings().setInt("Macros", "Macro2Repeat", 2);
        CorvixApp app(&m_scratch->settings());
        CTerminalChildFrm* terminal = startOn(app, instrument);
        QVERIFY(terminal);
        QCOMPARE(terminal->action(CTerminalChildFrm::kFirstMacro + 1)->text(), QString("Ident"));
        QCOMPARE(terminal->action(CTerminalChildFrm::kFirstMacro)->text(), QString("Macro 1"));

        // Alt+F2 runs macro 2; its repeat count of 2 gives two replies, each holding the serial
        // number.
        QTest::keyClick(terminal->inputView(), Qt::Key_F2, Qt::AltModifier);
        QTRY_COMPARE(terminal->outputView()->toPlainText().count(kSerialNumber), 2);
        QVERIFY(terminal->inputView()->toPlainText().endsWith("*IDN?\n"));

        // The terminal sits directly in an MDI subwindow, whose title carries the auto-refresh
        // state.
        auto* window = qobject_cast<QMdiSubWindow*>(terminal->parentWidget());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Terminal"));
        terminal->action(CTerminalChildFrm::kAutoRefresh)->trigger();
        QTRY_COMPARE(window->windowTitle(), QString("Terminal - Auto-refresh OFF !"));
        // A default of 1 is passed, so reading 0 proves the off state was written.
        QCOMPARE(m_scratch->settings().getInt("Terminal", "AutoUpdate", 1), 0);
    }

    void macroEditorRefusesRepeatCountsOutOfRange() {
        struct Case {
            const char* repeat;
            bool accepted;
        };
        // Repeat counts from 1 to 10000 pass; 0, 10001 and an empty field are refused.
        const Case cases[] = {
            {"0", false}, {"10001", false}, {"", false}, {"1", true}, {"10000", true}};
        for (const Case& c : cases) {
            // A new context per case, so messages and stored settings of one case cannot leak into
            // the next.
            test::TestContext context;
            MacroEditorDialog dialog;
            dialog.findChild<QLineEdit*>("Name3")->setText("Scan");
            dialog.findChild<QLineEdit*>("Command3")->setText("C1:WF? ALL > c1.trc");
            dialog.findChild<QLineEdit*>("Repeat3")->setText(c.repeat);
            // accept() checks the fields first; a refused case leaves the dialog not accepted,
            // shows a message and stores no name.
            dialog.accept();
            QCOMPARE(dialog.result() == QDialog::Accepted, c.accepted);
            QCOMPARE(context.ui.messages.empty(), c.accepted);
            QCOMPARE(context.profile.getString("Macros", "Macro3Name", ""),
                     std::string(c.accepted ? "Scan" : ""));
            if (c.accepted) {
                QCOMPARE(context.profile.getInt("Macros", "Macro3Repeat", 0), atoi(c.repeat));
            }
        }
    }

    void settingsDialogRefusesValuesOutOfRange() {
        struct Case {
            const char* fontSize;
            const char* refreshRate;
            bool accepted;
        };
        // Refresh rates 1 to 100 pass and 0 or 101 are refused; an empty font size is refused even
        // with a valid rate.
        const Case cases[] = {{"10", "0", false},
                              {"10", "101", false},
                              {"", "10", false},
                              {"14", "100", true},
                              {"8", "1", true}};
        for (const Case& c : cases) {
            test::TestContext context;
            TerminalSettingsDialog dialog;
            QVERIFY(dialog.findChild<QRadioButton*>("Ascii")->isChecked());
            // Hex replaces the default ASCII choice, so DisplayFormat becomes 1 only when the
            // dialog is accepted and stays 0 when it is refused.
            dialog.findChild<QRadioButton*>("Hex")->setChecked(true);
            dialog.findChild<QComboBox*>("FontSize")->setEditText(c.fontSize);
            dialog.findChild<QLineEdit*>("RefreshRate")->setText(c.refreshRate);
            dialog.accept();
            QCOMPARE(dialog.result() == QDialog::Accepted, c.accepted);
            QCOMPARE(context.ui.messages.size(), size_t(c.accepted ? 0 : 1));
            QCOMPARE(context.profile.getInt("Terminal", "DisplayFormat", 0), c.accepted ? 1 : 0);
            if (c.accepted) {
                QCOMPARE(context.profile.getInt("Terminal", "FontSize", 0), atoi(c.fontSize));
                QCOMPARE(context.profile.getInt("Terminal", "RefreshRate", 0), atoi(c.refreshRate));
            }
        }
    }

    void serialPollShowsEachValueInHexAndBinary() {
        SerialPollValues values;
        // 0x141 does not fit in a byte; the dialog shows its low byte, 0x41, as 0x41 and 01000001.
        values.values[0] = 0x141;
        SerialPollDialog dialog(nullptr, values);
        // Labels count from 1: values[0] fills Hex1 and Binary1, and value 5, never set, shows
        // zeros.
        QCOMPARE(dialog.findChild<QLabel*>("Hex1")->text(), QString("0x41"));
        QCOMPARE(dialog.findChild<QLabel*>("Binary1")->text(), QString("01000001"));
        QCOMPARE(dialog.findChild<QLabel*>("Hex5")->text(), QString("0x00"));
        QCOMPARE(dialog.findChild<QLabel*>("Binary5")->text(), QString("00000000"));
    }

private:
    // Starts the program on the instrument and gives the terminal it opens the focus.
    static CTerminalChildFrm* startOn(CorvixApp& app, const test::NetworkInstrument& instrument) {
        // Returns null when the program cannot start, so callers' QVERIFY(terminal) fails.
        if (!test::startOnSimulator(app, instrument)) {
            return nullptr;
        }
        auto* terminal = app.mainFrame()->findChild<CTerminalChildFrm*>();
        if (terminal) {
            terminal->inputView()->setFocus();
        }
        return terminal;
    }

    // Its settings are handed by pointer to each CorvixApp; the app is local to its slot and gone
    // before cleanup resets this.
    std::unique_ptr<test::ScratchProfile> m_scratch;
};

}  // namespace corvix

QTEST_MAIN(corvix::TerminalUiTest)
#include "TerminalUiTest.moc"
