// SPDX-License-Identifier: MIT
#include <utime.h>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <ctime>
#include <utility>

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "panels/PanelFolder.h"
#include "panels/ui/AsciiPanelDialog.h"
#include "panels/ui/CPanelListView.h"
#include "shell/MainCommands.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CorvixApp.h"
#include "support/NetworkInstrument.h"
#include "support/QtTestSupport.h"
#include "support/TestContext.h"

namespace corvix {

namespace {

// Collects the text of one column from every top-level row, top to bottom, so a whole column can
// be checked against a QStringList in a single QCOMPARE; an empty list gives an empty QStringList.
QStringList column(const QTreeWidget* list, int index) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows << list->topLevelItem(i)->text(index);
    }
    return rows;
}

// Where the screenshots of the window go, to be looked at.
void saveShot(QWidget* widget, const char* name) {
    // The name is put into the file name, so "list" is saved as /tmp/panels-list.png; the result
    // of save() is ignored, so a failed write does not fail the test.
    widget->grab().save(QString("/tmp/panels-%1.png").arg(name));
}

}  // namespace

// Qt Test runs each private slot as one test function and calls cleanup() after each of them.
class PanelListUiTest : public QObject {
    Q_OBJECT

private slots:
    // Closes every top-level window and dialog a test left open, so none of them is still around
    // when the next test starts.
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->close();
        }
    }

    // The whole round: the list opens from the main window, gets the instrument's panel into a
    // new file, renames it, and sending it back restores the set-up changed meanwhile.
    void getRenameAndSendBack() {
        // The simulated instrument and the scratch profile are declared before the app, so both
        // outlive it when the function returns.
        test::NetworkInstrument instrument;
        test::ScratchProfile profile;
        CorvixApp app(&profile.settings());
        QVERIFY(test::startOnSimulator(app, instrument));
        QAction* open = app.mainFrame()->action(cmd::kNewPanelList);
        // The enabled state of the action is only checked after updateWidgets() has refreshed it.
        app.mainFrame()->updateWidgets();
        QVERIFY(open->isEnabled());
        open->trigger();
        QMdiSubWindow* window = app.mainFrame()->mdiArea()->activeSubWindow();
        QVERIFY(window);
        auto* view = qobject_cast<CPanelListView*>(window->widget());
        QVERIFY(view);
        QCOMPARE(view->list()->headerItem()->text(0), QString("Filename"));
        QCOMPARE(view->list()->headerItem()->text(1), QString("Date/Time"));
        QCOMPARE(view->list()->headerItem()->text(2), QString("S/W Version"));
        // No panel is selected yet, so Send must be disabled.
        QVERIFY(!view->action(CPanelListView::kSendPanel)->isEnabled());
        const QString folder = QString::fromStdString(PanelFolder::folder());
        QVERIFY(folder.endsWith("/Panels"));
        // The data folder outlives a run: start from an empty panel folder.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            // Stops the test if any leftover file cannot be removed, because the empty-list check
            // below depends on it.
            QVERIFY(QFile::remove(folder + "/" + name));
        }
        view->refresh();
        QCOMPARE(view->list()->topLevelItemCount(), 0);

        QString proposed;
        // The hook is registered before Get is triggered, because the dialog appears during the
        // trigger; it records the name the dialog proposes, then replaces it with "Mine" in the
        // panel folder and accepts.
        test::whenShown<QFileDialog>([&](QFileDialog* dialog) {
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(folder + "/Mine");
            static_cast<QDialog*>(dialog)->accept();
        });
        view->action(CPanelListView::kGetPanel)->trigger();
        // The proposed path is printed if the check fails.
        QVERIFY2(proposed.endsWith("/Panels/DSO Panel.pnl"), qPrintable(proposed));
        QCOMPARE(column(view->list(), 0), QStringList{"Mine"});
        QCOMPARE(column(view->list(), 2), QStringList{"920"});
        QVERIFY(!column(view->list(), 1).value(0).isEmpty());
        // Takes the instrument settings right after the get; they are compared again after sending
        // the file back, to show that the file restores them.
        const sim::PanelSettings saved = instrument.engine.snapshot().settings;

        QVERIFY(view->selectPanel("Mine"));
        QVERIFY(view->action(CPanelListView::kSendPanel)->isEnabled());
        // Edit stays disabled for the panel just fetched, as it does for the classic panel in the
        // edit test.
        QVERIFY(!view->action(CPanelListView::kEditPanel)->isEnabled());
        // Sized to its size hint so that the screenshot shows the window at its preferred size.
        window->resize(window->sizeHint());
        saveShot(window, "list");
        view->action(CPanelListView::kRenamePanel)->trigger();
        // Rename opens an inline QLineEdit inside the tree; findChild finds that editor.
        auto* editor = view->list()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("Kept");
        // Return commits the edit; the list is read again later, not during the key click.
        QTest::keyClick(editor, Qt::Key_Return);
        // The list is filled again once the edit has ended.
        QVERIFY(QTest::qWaitFor([&] {
            return view->document().files().size() == 1 &&
                   view->document().files().front().fileName == "Kept.pnl";
        }));
        QCOMPARE(column(view->list(), 0), QStringList{"Kept"});
        // The rename must also happen on disk: the new file exists and the old one is gone, while
        // the list shows the name without its extension.
        QVERIFY(QFile::exists(folder + "/Kept.pnl"));
        QVERIFY(!QFile::exists(folder + "/Mine.pnl"));

        // Changes the timebase and the scale of channel 1 on the simulated scope, so that sending
        // the file back has something to restore.
        instrument.engine.withInstrument([](sim::Instrument& scope) {
            scope.settings.timePerDivision = 5e-3;
            scope.settings.channels[0].voltsPerDivision = 2.0;
        });
        QVERIFY(view->selectPanel("Kept"));
        view->action(CPanelListView::kSendPanel)->trigger();
        // Every setting must match the snapshot taken after the get.
        QVERIFY(instrument.engine.snapshot().settings == saved);

        QString shown;
        // Registered before the trigger; it captures the text, saves a screenshot and then closes
        // the dialog.
        test::whenShown<AsciiPanelDialog>([&](AsciiPanelDialog* dialog) {
            shown = dialog->textBox()->toPlainText();
            saveShot(dialog, "ascii");
            dialog->accept();
        });
        view->action(CPanelListView::kAsciiPanel)->trigger();
        // The full text is printed if the check fails.
        QVERIFY2(shown.contains("TDIV 2.00E-04 S"), qPrintable(shown));
        // The text must hold exactly 15 newline characters.
        QCOMPARE(shown.count('\n'), 15);
    }

    // A script opens in the editor the person chose; a classic panel is no text to edit.
    void editOpensTheChosenEditor() {
        test::TestContext context;
        DeviceRegistry devices;
        // The panel folder must be ready before files are written into data/Panels.
        QVERIFY(PanelFolder::prepare());
        context.data.write("data/Panels/script.VSS", "' VIREON KE6100A ConfigurationVBScript\n");
        context.data.write("data/Panels/classic.PNL", "#9000000004AAAA");
        const QString copy = QString::fromStdString(context.data.file("edited"));
        // The editor is a shell script that copies its first argument to the "edited" path, so the
        // appearance of that file proves that the editor was started with the panel's path.
        const std::string editor =
            context.data.write("editor", "#!/bin/sh\ncp \"$1\" '" + copy.toStdString() + "'\n");
        // The owner needs read and execute permission for the script to run.
        QVERIFY(QFile::setPermissions(QString::fromStdString(editor),
                                      QFile::ReadOwner | QFile::ExeOwner));
        // VISUAL names the editor that the view runs.
        qputenv("VISUAL", QByteArray::fromStdString(editor));
        CPanelListView view(devices);
        // Rows keep the order script, classic, and names are shown without their extensions.
        QCOMPARE(column(view.list(), 0), (QStringList{"script", "classic"}));
        QVERIFY(view.selectPanel("classic"));
        QVERIFY(!view.action(CPanelListView::kEditPanel)->isEnabled());
        QVERIFY(view.selectPanel("script"));
        QVERIFY(view.action(CPanelListView::kEditPanel)->isEnabled());
        // For the script, the S/W Version column shows the model name taken from its first line.
        QCOMPARE(column(view.list(), 2).value(0), QString("VIREON KE6100A"));
        view.action(CPanelListView::kEditPanel)->trigger();
        // The editor runs apart from the test, so the copy only appears later; the wait polls for
        // it.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(copy); }));
        // Unset here so that no later test starts this editor.
        qunsetenv("VISUAL");
        // Editing must not raise any message to the user.
        QVERIFY(context.ui.messages.empty());
    }

    // Descending first, then the other way round; widths kept within the window.
    void sortsAndKeepsItsColumnWidths() {
        test::TestContext context;
        test::NetworkInstrument instrument;
        DeviceRegistry devices;
        // add() returns the index of the new link, which then becomes the active device.
        devices.setActiveIndex(
            devices.add(DeviceRegistry::createLink(kBusNetwork, instrument.address(), "")));
        devices.GetActiveDevice().Identify(false, 1.0f);
        QVERIFY(PanelFolder::prepare());
        context.data.write("data/Panels/b.PNL", "#9000000004AAAA");
        context.data.write("data/Panels/a.PNL", "#9000000004AAAA");
        context.data.write("data/Panels/C.PNL", "#9000000004AAAA");
        CPanelListView view(devices);
        // The first sort on a column is descending, and the comparison ignores case: a
        // case-sensitive order would put "C" last, as in b, a, C.
        view.sortBy(CPanelListView::kNameColumn);
        QCOMPARE(column(view.list(), 0), (QStringList{"C", "b", "a"}));
        // Sorting the same column a second time reverses the order to ascending.
        view.sortBy(CPanelListView::kNameColumn);
        QCOMPARE(column(view.list(), 0), (QStringList{"a", "b", "C"}));
        // The three files share the same contents, and all of them show "! Corrupted" in the
        // version column.
        QCOMPARE(column(view.list(), 2), QStringList(3, "! Corrupted"));

        // Dates sort by the file's time whatever form the locale gives them.
        const std::pair<const char*, std::time_t> times[] = {
            {"a.PNL", 1'700'000'000}, {"b.PNL", 1'500'000'000}, {"C.PNL", 1'800'000'000}};
        // Gives b the oldest time, a the middle one and C the newest, so a descending sort by date
        // reads C, a, b.
        for (const auto& [name, time] : times) {
            // Sets the access time and the modification time to the same value; utime returns 0 on
            // success.
            const struct utimbuf stamp = {time, time};
            QCOMPARE(::utime(context.data.file(std::string("data/Panels/") + name).c_str(), &stamp),
                     0);
        }
        // Reads the folder again so that the new times are seen.
        view.refresh();
        view.sortBy(CPanelListView::kDateColumn);
        QCOMPARE(column(view.list(), 0), (QStringList{"C", "a", "b"}));
        view.sortBy(CPanelListView::kDateColumn);
        QCOMPARE(column(view.list(), 0), (QStringList{"b", "a", "C"}));

        view.resize(400, 300);
        view.show();
        // 5000 is far wider than the list, so the saved value must be limited.
        view.list()->setColumnWidth(0, 5000);
        view.list()->setFocus();
        // Losing focus makes the view save its column widths to the profile.
        QApplication::sendEvent(view.list(), new QFocusEvent(QEvent::FocusOut));
        // The limit is 90% of the list's width, and a column wider than that is saved as a tenth
        // of the limit; for example, a list 380 wide gives a limit of 342 and a saved width of 34
        // under integer division. Column 0 is saved under the key ColumnWidth1.
        const int limit = view.list()->width() * 9 / 10;
        QCOMPARE(context.profile.getInt("PanelListView", "ColumnWidth1", -1), limit / 10);
        // Column 1 fits within the limit, so its width is saved unchanged under ColumnWidth2.
        QCOMPARE(context.profile.getInt("PanelListView", "ColumnWidth2", -1),
                 view.list()->columnWidth(1));
    }
};

}  // namespace corvix

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(corvix::PanelListUiTest)
#include "PanelListUiTest.moc"
