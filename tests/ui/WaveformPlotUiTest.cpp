// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/WaveformDescriptor.h"
#include "support/CommaDecimalLocale.h"
#include "support/TestContext.h"
#include "waveform/ui/WaveformCanvas.h"
#include "waveform/ui/WaveformPlot.h"

namespace corvix {

namespace {

// 400 points half a second apart from 0 s; the count climbs by 64 a point from -12800, so
// point i reads (i - 200) / 4 - 0.5 V.
std::vector<uint8_t> rampTrace() {
    sim::WaveformRecord record;
    record.instrumentName = "KA354";
    record.traceLabel = "C1";
    record.wordGain = 1.0f / 256.0f;
    record.verticalOffset = 0.5f;
    record.interval = 0.5f;
    for (int i = 0; i < 400; ++i) {
        record.counts.push_back(static_cast<int16_t>((i - 200) * 64));
    }
    std::string image = sim::WaveformDescriptor::write(record, {true, sim::ByteOrder::Low});
    return {image.begin(), image.end()};
}

// 1000 points 1/1024 s apart: a 20.48 Hz sine of 1 V.
std::vector<uint8_t> sineTrace() {
    sim::WaveformRecord record;
    record.instrumentName = "KA354";
    record.traceLabel = "C2";
    record.wordGain = 1.0f / 25600.0f;
    record.interval = 1.0f / 1024.0f;
    for (int i = 0; i < 1000; ++i) {
        double phase = 2 * std::numbers::pi * i / 50.0;
        record.counts.push_back(static_cast<int16_t>(std::lround(25600 * std::sin(phase))));
    }
    std::string image = sim::WaveformDescriptor::write(record, {true, sim::ByteOrder::Low});
    return {image.begin(), image.end()};
}

void turnWheel(QWidget* widget, QPoint at, int angle, Qt::KeyboardModifiers modifiers = {}) {
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

class WaveformPlotUiTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_context = std::make_unique<test::TestContext>(); }
    void cleanup() { m_context.reset(); }

    void theWheelZoomsAroundThePointerDraggingPansAndFitShowsEverything() {
        WaveformPlot plot(sineTrace(), "C2");
        plot.resize(900, 600);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        WaveformCanvas* canvas = plot.canvas();
        QCOMPARE(canvas->visibleSpans().front().size(), size_t{1000});
        QVERIFY2(plot.measurementReadout().contains("Freq 20.48 Hz"),
                 qPrintable(plot.measurementReadout()));

        // The time under the pointer stays under it; the values are left alone.
        WaveformCanvas::Range time = canvas->visibleTime();
        WaveformCanvas::Range value = canvas->visibleValue();
        double pointed = time.low + time.span() / 4;
        QPoint at(canvas->xOf(pointed), canvas->height() / 2);
        turnWheel(canvas, at, 2 * 120);
        QVERIFY(std::fabs(canvas->visibleTime().span() - time.span() * 0.64) < 1e-9);
        QVERIFY(std::fabs(canvas->xOf(pointed) - at.x()) <= 1);
        QCOMPARE(canvas->visibleValue().low, value.low);
        size_t zoomed = canvas->visibleSpans().front().size();
        QVERIFY2(zoomed > 600 && zoomed < 700, qPrintable(QString::number(zoomed)));
        QVERIFY(plot.measurementReadout().contains(QString("(%1 points)").arg(zoomed)));

        // With Ctrl or Shift the wheel zooms the values instead.
        for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::ShiftModifier}) {
            WaveformCanvas::Range before = canvas->visibleTime();
            double span = canvas->visibleValue().span();
            turnWheel(canvas, at, 120, modifier);
            QCOMPARE(canvas->visibleTime().low, before.low);
            QVERIFY(std::fabs(canvas->visibleValue().span() - span * 0.8) < 1e-9);
        }

        // Dragging 100 pixels to the right brings earlier times into view.
        WaveformCanvas::Range before = canvas->visibleTime();
        double perPixel = before.span() / (canvas->xOf(before.high) - canvas->xOf(before.low));
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseMove(canvas, at + QPoint(100, 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(100, 0));
        QVERIFY(std::fabs(canvas->visibleTime().low - (before.low - 100 * perPixel)) < perPixel);

        QTest::mouseDClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(canvas->visibleSpans().front().size(), size_t{1000});
        QCOMPARE(canvas->visibleValue().low, value.low);
        turnWheel(canvas, at, 120);
        plot.action(WaveformPlot::kFit)->trigger();
        QCOMPARE(canvas->visibleTime().low, time.low);
        QCOMPARE(canvas->visibleTime().high, time.high);
    }

    void theCursorsReadTheirDifferencesAndFollowADrag() {
        WaveformPlot plot(rampTrace(), "C1");
        plot.resize(900, 600);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        WaveformCanvas* canvas = plot.canvas();
        QCOMPARE(plot.cursorReadout(), QString());

        plot.action(WaveformPlot::kTimeCursors)->trigger();
        plot.action(WaveformPlot::kLevelCursors)->trigger();
        QVERIFY(canvas->timeCursorsShown() && canvas->levelCursorsShown());
        canvas->setTimeCursor(0, 10);
        canvas->setTimeCursor(1, 60);
        canvas->setLevelCursor(0, -0.5);
        canvas->setLevelCursor(1, 1);
        QCOMPARE(plot.cursorReadout(),
                 QString("\u0394t = 50 s    1/\u0394t = 20 mHz    \u0394V = 1.5 V"));

        // A cursor taken by the mouse goes where it is dropped; the view stays.
        WaveformCanvas::Range time = canvas->visibleTime();
        // Well away from the level cursors, which a press near them would take.
        QPoint grip(canvas->xOf(60), canvas->yOf(30));
        QPoint drop(canvas->xOf(150), grip.y());
        QTest::mousePress(canvas, Qt::LeftButton, {}, grip);
        QTest::mouseMove(canvas, drop);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, drop);
        QCOMPARE(canvas->visibleTime().low, time.low);
        QVERIFY(std::fabs(canvas->timeCursor(1) - 150) < time.span() / 500);
        QCOMPARE(canvas->timeCursor(0), 10.0);

        plot.action(WaveformPlot::kTimeCursors)->trigger();
        QCOMPARE(plot.cursorReadout(), QString("\u0394V = 1.5 V"));
    }

    void thePointsInViewAreSavedAsCommaSeparatedText() {
        test::CommaDecimalLocale german;
        QVERIFY(german.active());
        WaveformPlot plot(rampTrace(), "C1");
        plot.canvas()->setVisibleTime({40, 42});
        std::string path = m_context->data.file("view.csv");
        QVERIFY(plot.exportPoints(path));
        QCOMPARE(m_context->data.read("view.csv"),
                 std::string("40,-30.5\r\n40.5,-30.25\r\n41,-30\r\n41.5,-29.75\r\n42,-29.5\r\n"));
        QVERIFY(m_context->ui.messages.empty());

        // Through the tool bar: the file dialog proposes the trace's name.
        m_context->ui.files.push_back(m_context->data.file("picked.csv"));
        plot.action(WaveformPlot::kExportPoints)->trigger();
        QCOMPARE(m_context->ui.fileRequests.size(), size_t{1});
        QVERIFY(m_context->ui.fileRequests[0].path.ends_with("/C1.csv"));
        QCOMPARE(m_context->data.read("picked.csv"), m_context->data.read("view.csv"));

        std::string picture = m_context->data.file("view.png");
        plot.resize(600, 400);
        QVERIFY(plot.exportPicture(picture));
        QImage saved(QString::fromStdString(picture));
        QCOMPARE(saved.size(), plot.canvas()->size());
    }

private:
    std::unique_ptr<test::TestContext> m_context;
};

}  // namespace corvix

QTEST_MAIN(corvix::WaveformPlotUiTest)
#include "WaveformPlotUiTest.moc"
