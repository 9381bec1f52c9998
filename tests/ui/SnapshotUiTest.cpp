// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "shell/AppContext.h"
#include "shell/MainCommands.h"
#include "shell/Profile.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CorvixApp.h"
#include "snapshot/ui/AddParameterDialog.h"
#include "snapshot/ui/CSnapshotView.h"
#include "snapshot/ui/ParameterPropertiesDialog.h"
#include "support/NetworkInstrument.h"
#include "support/QtTestSupport.h"
#include "support/TestContext.h"

namespace corvix {

namespace {

// Collects one column's text from every top-level row, top to bottom; child rows are not visited,
// and an empty list gives an empty result.
QStringList column(const QTreeWidget* list, int index) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        texts << list->topLevelItem(i)->text(index);
    }
    return texts;
}

// Saves a picture of the widget where CORVIX_WINDOW_PICTURES points, for a person to look at.
void keepPicture(QWidget* widget, const QString& name) {
    QString folder = qEnvironmentVariable("CORVIX_WINDOW_PICTURES");
    // With the variable unset or empty nothing is grabbed, so ordinary runs write no files; a
    // failed save is not reported.
    if (!folder.isEmpty()) {
        widget->grab().save(folder + "/" + name + ".png");
    }
}

}  // namespace

class SnapshotUiTest : public QObject {
    Q_OBJECT

private slots:
    // The new-snapshot command on a fresh user folder: the window lists the stored results,
    // takes a new parameter and shows what the simulated inputs carry after a refresh.
    void newSnapshotOpensTheWindowAddsAndRefreshes() {
        test::TempFolder userData;
        // Points the user data folder at an empty temporary folder, so the stored results the
        // window lists come from a fresh folder; the variable is unset at the end of the slot.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(userData.path()));
        test::NetworkInstrument instrument;
        test::ScratchProfile profile;
        CorvixApp app(&profile.settings());
        QVERIFY(test::startOnSimulator(app, instrument));
        QAction* command = app.mainFrame()->action(cmd::kNewSnapshot);
        QVERIFY(command && command->isEnabled());
        command->trigger();
        QMdiSubWindow* window = app.mainFrame()->mdiArea()->activeSubWindow();
        QVERIFY(window);
        auto* view = qobject_cast<CSnapshotView*>(window->widget());
        QVERIFY(view);
        QCOMPARE(window->windowTitle(), QString("Snapshot1"));
        // The window must open at least as wide as the header's sections together, so every column
        // is visible without scrolling.
        QVERIFY(window->width() >= view->list()->header()->length());
        QTreeWidget* list = view->list();
        // Six stored rows in stored order; AMPL appears twice, so rows are not merged by name.
        QCOMPARE(column(list, 0), QStringList({"AMPL", "FREQ", "AMPL", "RISE", "PHASE", "DTLEV"}));
        // The expected text is built with the default locale and six significant digits, so the
        // check holds whatever locale the machine uses.
        QCOMPARE(list->topLevelItem(1)->text(2), QLocale().toString(999.87, 'g', 6));
        QVERIFY(!view->action(CSnapshotView::kRecompute)->isEnabled());
        QVERIFY(!view->action(CSnapshotView::kRemove)->isEnabled());
        // A second new-snapshot command brings the same window back.
        command->trigger();
        QCOMPARE(app.mainFrame()->mdiArea()->subWindowList().size(), 2);

        QString offered;
        // The handler is put in place before the add action is triggered, since the dialog appears
        // during that trigger.
        test::whenShown<AddParameterDialog>([&offered](AddParameterDialog* dialog) {
            QComboBox* parameters = dialog->parameterList();
            // Records the first and last offered names as "first .. last", compared below with
            // AMPL .. DTLEV.
            offered =
                parameters->itemText(0) + " .. " + parameters->itemText(parameters->count() - 1);
            parameters->setCurrentText("PER");
            keepPicture(dialog, "snapshot-add");
            dialog->accept();
        });
        view->action(CSnapshotView::kAdd)->trigger();
        QCOMPARE(offered, QString("AMPL .. DTLEV"));
        // The accepted PER row is appended as the seventh row, index 6, with source C1 in column
        // 4, and becomes the selection.
        QCOMPARE(list->topLevelItemCount(), 7);
        QTreeWidgetItem* added = list->topLevelItem(6);
        QCOMPARE(added->text(0), QString("PER"));
        QCOMPARE(added->text(4), QString("C1"));
        QVERIFY(added->isSelected());

        view->action(CSnapshotView::kRefresh)->trigger();
        keepPicture(window, "snapshot-window");
        QCOMPARE(column(list, 3), QStringList(7, "OK"));
        QVERIFY2(list->topLevelItem(0)->text(2).startsWith("1.99"),
                 qPrintable(list->topLevelItem(0)->text(2)));
        // Refreshed values use four decimals in exponent form, e.g. 1000 as 1.0000E+03, unlike the
        // locale form shown before the refresh.
        QCOMPARE(list->topLevelItem(1)->text(2), QString("1.0000E+03"));
        QCOMPARE(list->topLevelItem(6)->text(2), QString("1.0000E-03"));
        QVERIFY(list->topLevelItem(6)->isSelected());
        qunsetenv("XDG_DATA_HOME");
    }

    void propertiesAndRemovalChangeTheDatabase() {
        test::TestContext context;
        DeviceRegistry devices;
        // Stored numbers are shown as the person writes numbers.
        QLocale previous;
        // The German default holds only while the view is built, which is when the stored numbers
        // are formatted; restoring it at once keeps later checks unaffected.
        QLocale::setDefault(QLocale(QLocale::German));
        auto view = std::make_unique<CSnapshotView>(devices);
        QLocale::setDefault(previous);
        QTreeWidget* list = view->list();
        QCOMPARE(list->topLevelItem(1)->text(2), QString("999,87"));
        view->resize(view->sizeHint());
        view->show();
        list->topLevelItem(0)->setSelected(true);

        test::whenShown<ParameterPropertiesDialog>([](ParameterPropertiesDialog* dialog) {
            keepPicture(dialog, "snapshot-properties");
            dialog->source1List()->setCurrentText("C4");
            dialog->argumentEdit(0)->setText("ignored");
            dialog->accept();
        });
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        QCOMPARE(list->topLevelItem(0)->text(4), QString("C4"));
        QCOMPARE(list->topLevelItem(0)->text(6), QString("ignored"));

        // Answers are used in order: the first removal is declined and leaves all six rows, the
        // second is accepted and removes rows 0 and 1, AMPL and FREQ, leaving four.
        context.ui.answers = {Answer::No, Answer::Yes};
        list->topLevelItem(1)->setSelected(true);
        view->action(CSnapshotView::kRemove)->trigger();
        QCOMPARE(list->topLevelItemCount(), 6);
        view->action(CSnapshotView::kRemove)->trigger();
        QCOMPARE(context.ui.questions,
                 std::vector<std::string>(2, "Delete all selected parameters."));
        QCOMPARE(column(list, 0), QStringList({"AMPL", "RISE", "PHASE", "DTLEV"}));

        // Widths are kept, a runaway one as a tenth of nine tenths of the list.
        list->setColumnWidth(1, 5000);
        int listWidth = list->width();
        // Destroying the view is what stores the widths that the next lines read from the profile.
        view.reset();
        QCOMPARE(profile().getInt("SnapshotView", "ColumnWidth1", -1), 100);
        // Profile keys count from 1, so ColumnWidth2 is column 1; the 5000 is not kept, e.g. a
        // 600-pixel list stores 600 * 9 / 10 / 10 = 54 with integer division, while column 0 keeps
        // 100.
        QCOMPARE(profile().getInt("SnapshotView", "ColumnWidth2", -1), listWidth * 9 / 10 / 10);
        // A new view on the same registry reads the stored width back and lists only the four rows
        // left, so the removal reached the database.
        CSnapshotView again(devices);
        QCOMPARE(again.list()->columnWidth(1), listWidth * 9 / 10 / 10);
        QCOMPARE(column(again.list(), 1),
                 QStringList({"Amplitude", "Rise time", "Phase", "Delta time at level"}));
    }
};

}  // namespace corvix

QTEST_MAIN(corvix::SnapshotUiTest)
#include "SnapshotUiTest.moc"
