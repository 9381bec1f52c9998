// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "comm/DeviceLink.h"
#include "comm/DeviceRegistry.h"
#include "shell/MainCommands.h"
#include "shell/Strings.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/SettingsProfile.h"
#include "support/NetworkInstrument.h"
#include "support/QtTestSupport.h"
#include "support/TestContext.h"
#include "waveform/Waveform.h"
#include "waveform/WaveformSamples.h"
#include "waveform/ui/CTraceListView.h"
#include "waveform/ui/CaptureTraceDialog.h"
#include "waveform/ui/WaveformCanvas.h"
#include "waveform/ui/WaveformPlot.h"
#include "waveform/ui/WaveformPropertiesDialog.h"

namespace corvix {

namespace {

// Collects the first-column text of each top-level row, top to bottom.
QStringList rowsOf(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows << list->topLevelItem(i)->text(0);
    }
    return rows;
}

}  // namespace

// init builds a context, a simulated instrument and a device registry linked to it for every slot;
// cleanup tears them down in reverse order.
class TraceListUiTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_context = std::make_unique<test::TestContext>();
        m_instrument = std::make_unique<test::NetworkInstrument>();
        m_devices = std::make_unique<DeviceRegistry>();
        // add returns the new link's index, which makes that network link to the instrument the
        // active device.
        m_devices->setActiveIndex(
            m_devices->add(DeviceRegistry::createLink(kBusNetwork, m_instrument->address(), "")));
        // Identifies the instrument once before each slot starts.
        m_devices->GetActiveDevice().Identify(false, 1.0f);
    }

    void cleanup() {
        // Windows a slot left open are closed first, while the registry, instrument and context
        // they were built on still exist.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->close();
        }
        m_devices.reset();
        m_instrument.reset();
        m_context.reset();
    }

    // In the program: the plot opens as a window of the main window's area, and the trace's
    // row tells what was read and where it went.
    void getInBinaryFormSavesATraceFileAndPlotsIt() {
        // The instrument serves one connection: the program's own.
        m_devices.reset();
        // The settings file is placed in the test data folder, like the trace file written below.
        SettingsProfile settings(QString::fromStdString(m_context->data.file("Corvix.ini")));
        settings.setInt("General", "WhatsNew", 200);
        CorvixApp app(&settings);
        QVERIFY(test::startOnSimulator(app, *m_instrument));
        app.mainFrame()->action(cmd::kNewTraceList)->trigger();
        QMdiSubWindow* listWindow = app.mainFrame()->mdiArea()->activeSubWindow();
        QVERIFY(listWindow);
        auto* view = qobject_cast<CTraceListView*>(listWindow->widget());
        QVERIFY(view);
        // Opened wide enough to show every column.
        QVERIFY2(
            listWindow->width() >= view->list()->header()->length(),
            qPrintable(
                QString("%1 < %2").arg(listWindow->width()).arg(view->list()->header()->length())));
        // Only the first five rows are compared; further rows do not matter.
        QCOMPARE(rowsOf(view->list()).mid(0, 5), QStringList({"C1", "C2", "C3", "C4", "M1"}));
        view->selectTrace("C1");
        QCOMPARE(view->selectedTrace(), std::string("C1"));

        std::string path = m_context->data.file("C1.trc");
        bool askedForSettings = false;
        // Both handlers are registered before the get action fires, since both dialogs appear
        // during it.
        test::whenShown<CaptureTraceDialog>([&](CaptureTraceDialog* dialog) {
            askedForSettings = true;
            dialog->accept();
        });
        QString proposed;
        test::whenShown<QFileDialog>([&](QFileDialog* dialog) {
            // Records the file name the dialog proposes, then swaps in the test data path.
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(QString::fromStdString(path));
            // Public in QDialog, protected in QFileDialog.
            static_cast<QDialog*>(dialog)->accept();
        });
        view->action(CTraceListView::kGetBinary)->trigger();

        QVERIFY(askedForSettings);
        QVERIFY2(proposed.endsWith("/C1.trc"), qPrintable(proposed));
        std::string image = m_context->data.read("C1.trc");
        // The file starts with "#9" and nine digits giving the length of what follows, e.g.
        // "#9000000346" then 346 bytes makes a 357-byte file, 346 + 11.
        QVERIFY(image.rfind("#9", 0) == 0);
        QCOMPARE(std::stoul(image.substr(2, 9)), image.size() - 11);
        std::vector<uint8_t> bytes(image.begin(), image.end());
        // Reading the saved bytes back as a waveform with the default template shows the file
        // holds a usable trace.
        Waveform waveform = openWaveform(bytes, defaultTemplatePath(), false, true);
        QVERIFY(waveform.valid());
        size_t count = WaveformSamples(waveform).count();
        QVERIFY(count > 0);

        QTreeWidgetItem* row = view->list()->topLevelItem(0);
        QCOMPARE(row->text(0), QString("C1"));
        QVERIFY(row->isSelected());
        // The row reports the sample count, two descriptor values and the file name without its
        // folder.
        QCOMPARE(row->text(1), QString::number(count));
        QCOMPARE(row->text(2), QString::number(*waveform.integerValue("SUBARRAY_COUNT")));
        QCOMPARE(row->text(3), QString::number(*waveform.integerValue("SWEEPS_PER_ACQ")));
        QCOMPARE(row->text(4), QString("C1.trc"));

        // After the get, the plot's window is the active subwindow, not the list's.
        QMdiSubWindow* plotWindow = app.mainFrame()->mdiArea()->activeSubWindow();
        QVERIFY(plotWindow);
        auto* plot = qobject_cast<WaveformPlot*>(plotWindow->widget());
        QVERIFY(plot);
        QVERIFY(plot->hasData());
        QCOMPARE(plotWindow->windowTitle(), QString("C1"));
        // The first visible span holds every sample read.
        QCOMPARE(plot->canvas()->visibleSpans().front().size(), count);
        // The plot lives inside the MDI area, not as a separate top-level window.
        QVERIFY(!plot->isWindow());
    }

    void sendingToAChannelIsRefusedBeforeAnyFileDialog() {
        // Built on the registry from init, without a running program.
        CTraceListView view(*m_devices);
        view.selectTrace("C1");
        // C1 is a channel, so sending is refused with one message and no file is asked for.
        view.action(CTraceListView::kSendToMemory)->trigger();
        QCOMPARE(m_context->ui.messageTexts(),
                 std::vector<std::string>{text(StringId::OnlySendToMemories)});
        QVERIFY(m_context->ui.fileRequests.empty());
    }

    void showTracePropertiesShowsTheDescriptor() {
        CTraceListView view(*m_devices);
        view.selectTrace("C1");
        QString descriptor;
        test::whenShown<WaveformPropertiesDialog>([&](WaveformPropertiesDialog* dialog) {
            descriptor = dialog->findChild<QPlainTextEdit*>()->toPlainText();
            dialog->accept();
        });
        view.action(CTraceListView::kShowProperties)->trigger();
        // On failure, the first 80 characters of the descriptor are printed.
        QVERIFY2(descriptor.startsWith("DESCRIPTOR_NAME   :WAVEDESC"),
                 qPrintable(descriptor.left(80)));
        // Showing the properties raises no message.
        QCOMPARE(m_context->ui.messageTexts(), std::vector<std::string>{});
    }

    void theMainWindowOpensTheTraceListAndOffersTheConversions() {
        SettingsProfile settings(QString::fromStdString(m_context->data.file("Corvix.ini")));
        settings.setInt("General", "WhatsNew", 200);
        CorvixApp app(&settings);
        QVERIFY(test::startOnSimulator(app, *m_instrument, false));
        app.mainFrame()->updateWidgets();
        // Both conversion commands are enabled once the program runs on the simulator.
        QVERIFY(app.mainFrame()->action(cmd::kConvertWaveform)->isEnabled());
        QVERIFY(app.mainFrame()->action(cmd::kBatchConversion)->isEnabled());
        app.mainFrame()->action(cmd::kNewTraceList)->trigger();
        QMdiSubWindow* window = app.mainFrame()->mdiArea()->activeSubWindow();
        QVERIFY(window);
        auto* view = qobject_cast<CTraceListView*>(window->widget());
        QVERIFY(view);
        QCOMPARE(view->list()->topLevelItem(0)->text(0), QString("C1"));
    }

private:
    // Created first and destroyed last, so its data folder outlives the other fields.
    std::unique_ptr<test::TestContext> m_context;
    std::unique_ptr<test::NetworkInstrument> m_instrument;
    // Holds the link to m_instrument's address; the binary-get slot resets it early so the
    // instrument serves only the program.
    std::unique_ptr<DeviceRegistry> m_devices;
};

}  // namespace corvix

QTEST_MAIN(corvix::TraceListUiTest)
#include "TraceListUiTest.moc"
