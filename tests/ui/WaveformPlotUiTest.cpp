// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QWheelEvent>
#include <QXmlStreamReader>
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

// 1000 points 1/1024 s apart: a 20.48 Hz sine of amplitude volts.
std::vector<uint8_t> sineTrace(float amplitude = 1.0f) {
    sim::WaveformRecord record;
    record.instrumentName = "KA354";
    record.traceLabel = "C2";
    record.wordGain = amplitude / 25600.0f;
    record.interval = 1.0f / 1024.0f;
    for (int i = 0; i < 1000; ++i) {
        double phase = 2 * std::numbers::pi * i / 50.0;
        record.counts.push_back(static_cast<int16_t>(std::lround(25600 * std::sin(phase))));
    }
    std::string image = sim::WaveformDescriptor::write(record, {true, sim::ByteOrder::Low});
    return {image.begin(), image.end()};
}

// A sequence of four segments of 250 points 1 µs apart, each a sine whose peaks, with the room
// the plot leaves around them, put the ticks of ±20 mV right at the edges of the panels.
std::vector<uint8_t> sequenceTrace() {
    sim::WaveformRecord record;
    record.instrumentName = "KA354";
    record.traceLabel = "C3";
    record.wordGain = 0.0200001f / 1.1f / 25600.0f;
    record.interval = 1e-6f;
    record.recordType = sim::RecordType::Sequence;
    for (int k = 0; k < 4; ++k) {
        record.triggerTimes.push_back(k * 1e-3);
        record.triggerOffsets.push_back(-125e-6);
        for (int i = 0; i < 250; ++i) {
            double phase = 2 * std::numbers::pi * (i + 7 * k) / 60.0;
            record.counts.push_back(static_cast<int16_t>(std::lround(25600 * std::sin(phase))));
        }
    }
    std::string image = sim::WaveformDescriptor::write(record, {true, sim::ByteOrder::Low});
    return {image.begin(), image.end()};
}

// The heights of the numbers a drawing writes starting left of x: the value axis labels.
std::vector<double> numberRowsLeftOf(const std::string& svg, double x) {
    std::vector<double> rows;
    QXmlStreamReader drawing(QByteArray::fromStdString(svg));
    while (!drawing.atEnd()) {
        if (drawing.readNext() != QXmlStreamReader::StartElement ||
            drawing.name() != QString("text")) {
            continue;
        }
        double left = drawing.attributes().value("x").toDouble();
        double row = drawing.attributes().value("y").toDouble();
        bool number = false;
        drawing.readElementText().toDouble(&number);
        if (number && left < x) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows of the canvas's picture holding pixels of colour: from the first to the last.
std::pair<int, int> rowsOf(const QImage& image, QColor colour) {
    std::pair<int, int> rows = {image.height(), -1};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                rows = {std::min(rows.first, y), std::max(rows.second, y)};
                break;
            }
        }
    }
    return rows;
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

    // A trace of 10 mV over one of 1 V: each fills the height on a value axis of its own.
    void aTraceFileIsLaidOverTheFirstWithItsOwnValueAxis() {
        WaveformPlot plot(sineTrace(), "C2");
        plot.resize(900, 600);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        std::vector<uint8_t> small = sineTrace(0.01f);
        std::string path = m_context->data.write("small.trc", {small.begin(), small.end()});
        m_context->ui.files.push_back(path);
        plot.action(WaveformPlot::kAddTraceFile)->trigger();
        QCOMPARE(m_context->ui.fileRequests.size(), size_t{1});
        QVERIFY(m_context->ui.fileRequests[0].mustExist);
        WaveformCanvas* canvas = plot.canvas();
        QCOMPARE(canvas->traceCount(), size_t{2});
        QCOMPARE(canvas->traceName(1), QString("small.trc"));

        QImage picture = canvas->grab().toImage();
        int height = canvas->yOf(-1) - canvas->yOf(1);
        for (size_t trace = 0; trace < 2; ++trace) {
            double amplitude = trace == 0 ? 1 : 0.01;
            QCOMPARE(canvas->yOf(amplitude, trace), canvas->yOf(1));
            std::pair<int, int> rows = rowsOf(picture, canvas->traceColour(trace));
            QVERIFY2(rows.second - rows.first >= height - 2, qPrintable(QString::number(trace)));
        }
        QStringList lines = plot.measurementReadout().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("C2:") && lines[0].contains("Pk-Pk 1.996 V"),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("small.trc:") && lines[1].contains("Pk-Pk 19.96 mV"),
                 qPrintable(lines[1]));
        plot.action(WaveformPlot::kLevelCursors)->trigger();
        canvas->setLevelCursor(0, 0);
        canvas->setLevelCursor(1, 0.5);
        QCOMPARE(plot.cursorReadout(), QString("\u0394V = 500 mV (C2)"));

        // The values zoom alike: both traces stay where they were relative to each other.
        turnWheel(canvas, {canvas->width() / 2, canvas->yOf(0)}, 120, Qt::ControlModifier);
        QCOMPARE(canvas->yOf(0.01, 1), canvas->yOf(1));

        // What is not a trace is refused with a message, and the plot keeps what it shows.
        m_context->ui.files.push_back(m_context->data.write("notes.trc", "not a trace"));
        QVERIFY(!plot.addTraceFile());
        QCOMPARE(m_context->ui.messages.size(), size_t{1});
        QCOMPARE(canvas->traceCount(), size_t{2});
        QVERIFY(!plot.addTraceFile(m_context->data.write("empty.trc", "")));
        QCOMPARE(m_context->ui.messages.size(), size_t{2});
        QCOMPARE(canvas->traceCount(), size_t{2});
    }

    // The drawing is made by the painting of the screen: the trace is a path in the colour
    // of the screen's, over its axes and their labels.
    void theViewIsSavedAsAnSvgDrawing() {
        WaveformPlot plot(sineTrace(), "C2");
        plot.resize(700, 450);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        m_context->ui.files.push_back(m_context->data.file("picked.svg"));
        plot.action(WaveformPlot::kExportDrawing)->trigger();
        QVERIFY(m_context->ui.fileRequests.at(0).path.ends_with("/C2.svg"));
        QXmlStreamReader drawing(QByteArray::fromStdString(m_context->data.read("picked.svg")));
        QVERIFY(drawing.readNextStartElement());
        QCOMPARE(drawing.name(), QString("svg"));
        QCOMPARE(drawing.attributes().value("viewBox"),
                 QString("0 0 %1 %2").arg(plot.canvas()->width()).arg(plot.canvas()->height()));
        // The trace's line is the one path of many points, a few a pixel across; its group has
        // the trace's colour.
        QString stroke;
        QString traced;
        while (!drawing.atEnd()) {
            if (drawing.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (drawing.name() == QString("g")) {
                stroke = drawing.attributes().value("stroke").toString();
            } else if (drawing.name() == QString("path") &&
                       drawing.attributes().value("d").count('L') >= 500) {
                traced = stroke;
            }
        }
        QVERIFY2(!drawing.hasError(), qPrintable(drawing.errorString()));
        QCOMPARE(traced, plot.canvas()->traceColour(0).name());
        QVERIFY(m_context->data.read("picked.svg").find(">Time (ms)<") != std::string::npos);
    }

    // Labels at the edges of stacked segments' panels are moved in rather than run together.
    void theValueLabelsOfStackedSegmentsNeverMeet() {
        WaveformPlot plot(sequenceTrace(), "C3");
        plot.resize(900, 600);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        std::string path = m_context->data.file("sequence.svg");
        QVERIFY(plot.exportDrawing(path));
        std::vector<double> rows =
            numberRowsLeftOf(m_context->data.read("sequence.svg"), plot.canvas()->xOf(-125e-6));
        // Each of the four panels labels -20, 0 and 20 mV.
        QCOMPARE(rows.size(), size_t{12});
        int lineHeight = plot.canvas()->fontMetrics().height();
        for (size_t i = 1; i < rows.size(); ++i) {
            QVERIFY2(rows[i] - rows[i - 1] >= lineHeight,
                     qPrintable(QString("%1 %2").arg(rows[i - 1]).arg(rows[i])));
        }
    }

private:
    std::unique_ptr<test::TestContext> m_context;
};

}  // namespace corvix

QTEST_MAIN(corvix::WaveformPlotUiTest)
#include "WaveformPlotUiTest.moc"
