// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <functional>

#include "comm/DeviceLink.h"
#include "display/SoftKeyMap.h"
#include "display/ui/AnnotationDialog.h"
#include "display/ui/AutoRefreshDialog.h"
#include "display/ui/CAnnotationLabel.h"
#include "display/ui/CScopeDisplayChildFrm.h"
#include "display/ui/CScopeDisplayDoc.h"
#include "display/ui/CScopeDisplayView.h"
#include "display/ui/DisplayBitmap.h"
#include "shell/MainCommands.h"
#include "shell/Strings.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CorvixApp.h"
#include "shell/ui/ProgressDialog.h"
#include "shell/ui/SettingsProfile.h"
#include "support/NetworkInstrument.h"
#include "support/QtTestSupport.h"
#include "support/TestContext.h"

namespace corvix {

namespace {

// Where the middle of soft key k's label is on the picture, as fractions.
QPointF softKeyCentre(int key) {
    // Key k is centred at 0.9 of the width and at (k + 0.5) / 8.56898 + 0.05521 of the height. For
    // key 2 that is 2.5 / 8.56898 + 0.05521, about 0.347.
    return {0.9, (key + 0.5) / 8.56898 + 0.05521};
}

// Scales each fraction by the widget's size and truncates, so 0.5 of a 640-pixel width is pixel
// 320.
QPoint at(const QWidget* widget, QPointF fraction) {
    return {static_cast<int>(fraction.x() * widget->width()),
            static_cast<int>(fraction.y() * widget->height())};
}

}  // namespace

// Qt Test calls init before and cleanup after every private slot, and each other slot runs as one
// test.
class DisplayUiTest : public QObject {
    Q_OBJECT

private slots:
    // Every test gets a new scratch profile, so settings stored by one test do not reach the next.
    void init() { m_scratch = std::make_unique<test::ScratchProfile>(); }
    void cleanup() { m_scratch.reset(); }

    // A click off the soft keys sends nothing. A click on key 2 raises privateMessage with index
    // 2, and the picture read afterwards differs from the one before.
    void aSoftKeyClickChangesTheNextPicture() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        // A single display window takes the plain title, and this simulator's picture is 640 ×
        // 480.
        QCOMPARE(display->frameTitle(), QString("Display"));
        QCOMPARE(display->view()->picture().size(), QSize(640, 480));
        const QImage before = display->view()->picture();

        // The front panel's part: the soft key index goes out as its front-panel code.
        std::vector<int> keys;
        // The handler does the front panel's job: it records the index and sends it to the active
        // device as "$$SY_FP index,value".
        connect(app.mainFrame(), &CMainFrame::privateMessage, this,
                [&app, &keys](int index, int value) {
                    keys.push_back(index);
                    app.devices().GetActiveDevice().WriteString("$$SY_FP " + std::to_string(index) +
                                                                "," + std::to_string(value));
                });
        CScopeDisplayView* view = display->view();
        QTest::mouseClick(view, Qt::LeftButton, {}, at(view, {0.5, 0.5}));
        QVERIFY(keys.empty());
        QTest::mouseClick(view, Qt::LeftButton, {}, at(view, softKeyCentre(2)));
        QCOMPARE(keys, std::vector<int>{2});
        QVERIFY(view->picture() != before);
    }

    // The refresh shows a progress window over the main window; when it closes, the window
    // the user worked in is still the active one, not the first window opened (the terminal).
    void aRefreshLeavesTheDisplayTheActiveWindow() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        QMdiArea* area = app.mainFrame()->mdiArea();
        // The two windows are the terminal and the display. The waits let window activation settle
        // before and after the refresh.
        QCOMPARE(area->subWindowList().size(), 2);
        QTest::qWait(50);
        QCOMPARE(area->activeSubWindow()->widget(), display);
        display->action(CScopeDisplayChildFrm::kRefresh)->trigger();
        QTest::qWait(50);
        QCOMPARE(area->activeSubWindow()->widget(), display);
        // QTRY_VERIFY keeps checking until the main window is active again after the progress
        // window has gone.
        QTRY_VERIFY(QApplication::activeWindow() == app.mainFrame());
    }

    // The "nova" simulator has an 800 × 600 picture. A soft-key click there goes out as two
    // pointer events, the first a left-button press whose value starts with "0.", and the white
    // background stays disabled.
    void aClickOnTheNewerInstrumentGoesOutAsPointerEvents() {
        test::NetworkInstrument instrument("nova");
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        QCOMPARE(display->view()->picture().size(), QSize(800, 600));
        const QImage before = display->view()->picture();
        CScopeDisplayView* view = display->view();
        QTest::mouseClick(view, Qt::LeftButton, {}, at(view, softKeyCentre(4)));
        QCOMPARE(instrument.engine.snapshot().pointerEvents.size(), size_t{2});
        // rfind from position 0 returns 0 only when the string starts with the prefix.
        QVERIFY(instrument.engine.snapshot().pointerEvents[0].rfind("LBUTTONDOWN,0.", 0) == 0);
        QVERIFY(view->picture() != before);
        // The white background is not offered for these instruments.
        display->updateCommandStates();
        QVERIFY(!display->action(CScopeDisplayChildFrm::kWhiteBackground)->isEnabled());
    }

    // With multiple windows allowed, titles are numbered. Starting auto-refresh in the second
    // window stops the first one's, clearing its interval to 0 and removing its title suffix.
    // Triggering the action again in the second window turns it off there too.
    void autoRefreshRunsInOneWindowAtATime() {
        test::NetworkInstrument instrument;
        m_scratch->settings().setInt("Display", "AllowMultipleWindows", 1);
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* first = openOn(app, instrument);
        QVERIFY(first);
        QCOMPARE(first->frameTitle(), QString("Display1"));
        startAutoRefresh(first);
        QCOMPARE(first->frameTitle(), QString("Display1 (Auto-Refresh)"));
        QSignalSpy ticks(first->view(), &CScopeDisplayView::refreshed);
        // Waits up to 5 s for the first window's refreshed signal, proving its timer runs before
        // the second window opens.
        QVERIFY(ticks.wait(5000));

        app.mainFrame()->action(cmd::kNewDisplay)->trigger();
        auto* second = qobject_cast<CScopeDisplayChildFrm*>(
            app.mainFrame()->mdiArea()->activeSubWindow()->widget());
        QVERIFY(second && second != first);
        startAutoRefresh(second);
        QCOMPARE(first->frameTitle(), QString("Display1"));
        QCOMPARE(first->view()->autoRefreshIntervalMs(), 0);
        QCOMPARE(second->view()->autoRefreshIntervalMs(), 500);

        second->action(CScopeDisplayChildFrm::kAutoRefresh)->trigger();
        QCOMPARE(second->frameTitle(), QString("Display2"));
        QCOMPARE(second->view()->autoRefreshIntervalMs(), 0);
    }

    // The white background sets colour 0 of the picture's table to white, stores InvertImage as 1
    // and checks the action. Copy then puts a 640 × 480 image on the clipboard whose first pixel
    // matches the shown picture.
    void whiteBackgroundAndCopyWorkOnTheDisplayedPicture() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        display->action(CScopeDisplayChildFrm::kWhiteBackground)->trigger();
        QCOMPARE(QColor(display->view()->picture().color(0)), QColor(Qt::white));
        QCOMPARE(m_scratch->settings().getInt("Display", "InvertImage", 0), 1);
        display->updateCommandStates();
        QVERIFY(display->action(CScopeDisplayChildFrm::kWhiteBackground)->isChecked());

        display->action(CScopeDisplayChildFrm::kCopy)->trigger();
        const QImage copied = QApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(640, 480));
        QCOMPARE(copied.pixel(0, 0), display->view()->picture().pixel(0, 0));
    }

    void aLabelIsBurnedIntoTheCopyAndStaysInsideTheView() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        CScopeDisplayView* view = display->view();
        // whenShown is set up before the action, so the handler answers the dialog the action
        // opens.
        test::whenShown<AnnotationDialog>([](AnnotationDialog* dialog) {
            dialog->textField()->setPlainText("first\nsecond\nthird");
            dialog->accept();
        });
        display->action(CScopeDisplayChildFrm::kAnnotate)->trigger();
        QCOMPARE(view->labels().size(), size_t{1});
        CAnnotationLabel* label = view->labels().front();
        QFontMetrics metrics(label->content().font);
        // Three lines of text give a label three font lines high plus 2 pixels.
        QCOMPARE(label->imageArea().height, 3 * metrics.height() + 2);

        // Burning the label in changes the picture's bytes but not their count.
        const std::vector<uint8_t> burned = view->withLabelsBurnedIn();
        QVERIFY(burned != display->document().images().displayed());
        QCOMPARE(burned.size(), display->document().images().displayed().size());

        // Dragged past the right edge, the label stops with its right edge on the view's.
        const QPoint grip(2, 2);
        // The press at (2, 2) grabs the label. The move is built by hand so that it carries the
        // held left button, and it goes straight to the label.
        QTest::mousePress(label, Qt::LeftButton, {}, grip);
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(view->width(), 0)),
                         label->mapToGlobal(QPointF(grip + QPoint(view->width(), 0))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(label, &move);
        QTest::mouseRelease(label, Qt::LeftButton, {}, grip);
        // QRect::right() is the last pixel column, one less than the edge, so adding 1 gives the
        // view's width.
        QCOMPARE(label->geometry().right() + 1, view->width());

        // Dragged into the top-left corner, it is burned into the picture's corner too.
        QTest::mousePress(label, Qt::LeftButton, {}, grip);
        // Twice the view's size up and to the left is far past the corner, so the label is clamped
        // to (0, 0), and its image area with it.
        const QPoint far = grip - QPoint(2 * view->width(), 2 * view->height());
        QMouseEvent toCorner(QEvent::MouseMove, QPointF(far), label->mapToGlobal(QPointF(far)),
                             Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(label, &toCorner);
        QTest::mouseRelease(label, Qt::LeftButton, {}, grip);
        QCOMPARE(label->pos(), QPoint(0, 0));
        QCOMPARE(label->imageArea().x, 0);
        QCOMPARE(label->imageArea().y, 0);
        const QImage cornered = DisplayBitmap::toImage(view->withLabelsBurnedIn());
        // The corner pixel differs from the plain picture's because the label is burned in there.
        QVERIFY(cornered.pixel(0, 0) != view->picture().pixel(0, 0));

        // The image position keeps it over the same place when the view shrinks.
        const PixelRect kept = label->imageArea();
        view->resize(view->width() / 2, view->height());
        // Halving the width leaves the image position unchanged, while the label is still placed
        // inside the narrower view.
        QCOMPARE(label->imageArea().x, kept.x);
        QVERIFY(label->x() < view->width());
    }

    // The label is burned in at the picture's scale, so that is where it must fit: here
    // twice the view's.
    void aLabelIsMeasuredAtThePicturesScale() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        CScopeDisplayView* view = display->view();
        // At 320 × 240 the view shows the 640 × 480 picture at half scale.
        view->resize(320, 240);
        QString refusedWith;
        bool stayedOpen = false;
        test::whenShown<AnnotationDialog>([&](AnnotationDialog* dialog) {
            // Fits the picture at the view's scale, not at the picture's own.
            dialog->textField()->setPlainText(textWider(dialog->content().font, 320));
            // This is set up before accept, so it answers the refusal box that accept raises.
            test::whenShown<QMessageBox>([&refusedWith](QMessageBox* box) {
                refusedWith = box->text();
                box->accept();
            });
            dialog->accept();
            // A refused OK leaves the dialog shown; reject then closes it so the action can
            // return.
            stayedOpen = dialog->isVisible();
            dialog->reject();
        });
        display->action(CScopeDisplayChildFrm::kAnnotate)->trigger();
        // The refusal text is AnnotationTooLarge, and no label is added.
        QCOMPARE(refusedWith.toStdString(), text(StringId::AnnotationTooLarge));
        QVERIFY(stayedOpen);
        QVERIFY(view->labels().empty());

        test::whenShown<AnnotationDialog>([](AnnotationDialog* dialog) {
            // A line just over 250 pixels wide is accepted, and its image area ends inside the
            // 640-pixel picture.
            dialog->textField()->setPlainText(textWider(dialog->content().font, 250));
            dialog->accept();
        });
        display->action(CScopeDisplayChildFrm::kAnnotate)->trigger();
        QCOMPARE(view->labels().size(), size_t{1});
        const PixelRect area = view->labels().front()->imageArea();
        QVERIFY(area.x >= 0 && area.x + area.width < 640);
    }

    // Whole points are coarser than pixels: an OK that changes nothing must not turn the
    // default 13-pixel font into a 12-pixel one.
    void anUnchangedOkKeepsTheFontHeight() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        // Two rounds of OK with the font untouched must both leave the stored height at -13, and
        // each round adds one label.
        for (int round = 0; round < 2; ++round) {
            test::whenShown<AnnotationDialog>([](AnnotationDialog* dialog) {
                dialog->textField()->setPlainText("trigger");
                dialog->accept();
            });
            display->action(CScopeDisplayChildFrm::kAnnotate)->trigger();
            QCOMPARE(m_scratch->settings().getInt("ScopeDisplay", "FontHeight", 0), -13);
        }
        QCOMPARE(display->view()->labels().size(), size_t{2});
    }

    // The frame's tool bar must not decide the window's width: the view opens at the stored
    // width, as high as the picture's proportions make it.
    void theWindowOpensInThePicturesProportions_data() {
        QTest::addColumn<int>("storedWidth");
        QTest::addColumn<QSize>("expected");
        // With nothing stored, the view opens at 320 × 240. A stored width of 400 gives a height
        // of 400 × 480 / 640 = 300.
        QTest::newRow("default") << 0 << QSize(320, 240);
        QTest::newRow("stored") << 400 << QSize(400, 300);
    }

    void theWindowOpensInThePicturesProportions() {
        QFETCH(int, storedWidth);
        QFETCH(QSize, expected);
        if (storedWidth > 0) {
            m_scratch->settings().setInt("DisplayView", "XSize", storedWidth);
            // The stored YSize of 100 has no effect, because the height follows the width and the
            // picture's proportions.
            m_scratch->settings().setInt("DisplayView", "YSize", 100);
        }
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        QCOMPARE(display->view()->imageSize(), QSize(640, 480));
        QCOMPARE(display->view()->size(), expected);
        // The width actually used is stored back.
        QCOMPARE(m_scratch->settings().getInt("DisplayView", "XSize", 0), expected.width());
    }

    // Window managers take Alt+Space for their window menu before the window sees it, so
    // "Refresh, Invert, Crop" answers Ctrl+Shift+R as well.
    void refreshInvertCropAnswersBothItsKeys() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        QSignalSpy triggered(display->action(CScopeDisplayChildFrm::kRefreshInvertCrop),
                             &QAction::triggered);
        // Each of the two combinations must trigger the action exactly once.
        const QKeyCombination keys[] = {Qt::ALT | Qt::Key_Space, Qt::CTRL | Qt::SHIFT | Qt::Key_R};
        for (QKeyCombination key : keys) {
            // Each capture's progress window takes the focus while it runs.
            app.mainFrame()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(app.mainFrame()));
            // The key goes to the view, so the view needs the focus back after the activation.
            display->view()->setFocus();
            int before = triggered.count();
            QTest::keyClick(display->view(), key.key(), key.keyboardModifiers());
            QCOMPARE(triggered.count(), before + 1);
        }
    }

    // Copy is always offered; without a picture it says so and leaves the clipboard alone.
    void copyWithoutAPictureSaysSoAndKeepsTheClipboard() {
        // A display frame made directly on an empty registry, without the app, has no picture.
        // Copy stays enabled, shows DisplayImageEmpty once and leaves "kept" on the clipboard.
        test::TestContext context;
        DeviceRegistry devices;
        CScopeDisplayChildFrm display(devices);
        QVERIFY(display.view()->picture().isNull());
        QApplication::clipboard()->setText("kept");
        display.updateCommandStates();
        QAction* copy = display.action(CScopeDisplayChildFrm::kCopy);
        QVERIFY(copy->isEnabled());
        copy->trigger();
        QCOMPARE(context.ui.messageTexts(),
                 std::vector<std::string>{text(StringId::DisplayImageEmpty)});
        QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
    }

    // Remove is disabled until a label exists. The box's No keeps both labels and Yes removes them
    // all. Afterwards no label is current, no label widget is left as a child, and burning in
    // gives back the displayed bytes unchanged.
    void removingTheAnnotationsAsksAndTakesEveryLabelAway() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        QAction* remove = display->action(CScopeDisplayChildFrm::kRemoveAnnotations);
        display->updateCommandStates();
        QVERIFY(!remove->isEnabled());
        for (const char* note : {"trigger here", "glitch"}) {
            test::whenShown<AnnotationDialog>([note](AnnotationDialog* dialog) {
                dialog->textField()->setPlainText(note);
                dialog->accept();
            });
            display->action(CScopeDisplayChildFrm::kAnnotate)->trigger();
        }
        CScopeDisplayView* view = display->view();
        QCOMPARE(view->labels().size(), size_t{2});
        display->updateCommandStates();
        QVERIFY(remove->isEnabled());

        // No keeps them; Yes takes them all away.
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            test::whenShown<QMessageBox>(
                [answer](QMessageBox* box) { box->button(answer)->click(); });
            remove->trigger();
            QCOMPARE(view->labels().size(), answer == QMessageBox::No ? size_t{2} : size_t{0});
        }
        QVERIFY(view->labels().empty());
        QVERIFY(view->currentLabel() == nullptr);
        QVERIFY(view->findChildren<CAnnotationLabel*>().isEmpty());
        QCOMPARE(view->withLabelsBurnedIn(), display->document().images().displayed());
        display->updateCommandStates();
        QVERIFY(!remove->isEnabled());
    }

    void thePrintedPageKeepsThePicturesProportions() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        const QSize picture = display->view()->imageSize();
        QCOMPARE(picture, QSize(640, 480));

        // Portrait and landscape pages: the picture fills the width or the height, centred.
        const QRgb paper = qRgb(1, 254, 3);
        // On 800 × 1100 the picture scales to 800 × 600, and on 1500 × 700 to about 933 × 700.
        // Each must match within a pixel and be centred within a pixel.
        for (const QSize& size : {QSize(800, 1100), QSize(1500, 700)}) {
            QImage page(size, QImage::Format_RGB32);
            page.fill(paper);
            display->paintPage(&page);
            QRect drawn;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    if (page.pixel(x, y) != paper) {
                        // The union of single-pixel rectangles grows into the bounding box of
                        // everything drawn, starting from an empty QRect.
                        drawn |= QRect(x, y, 1, 1);
                    }
                }
            }
            const QSize expected = picture.scaled(size, Qt::KeepAspectRatio);
            QVERIFY2(std::abs(drawn.width() - expected.width()) <= 1 &&
                         std::abs(drawn.height() - expected.height()) <= 1,
                     qPrintable(QString("%1x%2").arg(drawn.width()).arg(drawn.height())));
            QVERIFY(std::abs(drawn.center().x() - page.rect().center().x()) <= 1);
            QVERIFY(std::abs(drawn.center().y() - page.rect().center().y()) <= 1);
        }

        // The same page goes to a PDF file.
        const QString path = QString::fromStdString(m_scratch->folder().file("display.pdf"));
        // The same painting sent to a PDF printer must embed the picture at its own 640 × 480
        // size.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        display->paintPage(&printer);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.contains("/Width 640"));
        QVERIFY(pdf.contains("/Height 480"));
    }

    // The displayed bytes, written as they are to a .bmp file, must open through openFile as a new
    // display window showing the same picture.
    void aSavedBitmapOpensInADisplayWindow() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        const std::vector<uint8_t>& shown = display->document().images().displayed();
        const QString path = QString::fromStdString(m_scratch->folder().file("screen.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(shown.data()), static_cast<qint64>(shown.size()));
        file.close();

        QVERIFY(app.openFile(path));
        auto* opened = qobject_cast<CScopeDisplayChildFrm*>(
            app.mainFrame()->mdiArea()->activeSubWindow()->widget());
        QVERIFY(opened && opened != display);
        QCOMPARE(opened->view()->picture(), display->view()->picture());
    }

    // Save As offers the window's title as a bitmap name and writes through the screen
    // picture file: the picture with its labels burned in, here as PNG read back by Qt's own
    // reader. A file it does not write says why.
    void saveAsWritesThePictureWithItsLabels() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        test::whenShown<AnnotationDialog>([](AnnotationDialog* dialog) {
            dialog->textField()->setPlainText("glitch");
            dialog->accept();
        });
        display->action(CScopeDisplayChildFrm::kAnnotate)->trigger();
        const QString path = QString::fromStdString(m_scratch->folder().file("screen.png"));
        QString proposed;
        QStringList filters;
        answerFileDialog(path, [&](QFileDialog* dialog) {
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            filters = dialog->nameFilters();
        });
        display->action(CScopeDisplayChildFrm::kSaveAs)->trigger();
        // The offered name is the window title with .bmp. The written PNG and the burned picture
        // are both converted to RGB32 so that only their pixels are compared. The saved file must
        // head the recent list.
        QCOMPARE(proposed, QString("Display.bmp"));
        QCOMPARE(filters, QStringList({"Bitmap (*.bmp)", "PNG image (*.png)"}));
        const QImage burned = DisplayBitmap::toImage(display->view()->withLabelsBurnedIn());
        QVERIFY(burned != display->view()->picture());
        QCOMPARE(QImage(path, "PNG").convertToFormat(QImage::Format_RGB32),
                 burned.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(m_scratch->settings().getString("Recent File List", "File1", ""),
                 path.toStdString());

        // A .jpg is not among the formats written. The box names the path and the formats, and no
        // file appears.
        const std::string refused = m_scratch->folder().file("screen.jpg");
        QString shown;
        answerFileDialog(QString::fromStdString(refused));
        test::whenShown<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        display->action(CScopeDisplayChildFrm::kSaveAs)->trigger();
        QCOMPARE(shown.toStdString(),
                 formatText(text(StringId::DisplayFileWriteFailed), refused.c_str(),
                            text(StringId::ScreenPictureFormats)));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(refused)));
    }

    // The environment is set before the document loads, giving the monitor's log path and the
    // plugin folder. The document's scope ends before the log is read. The log must hold one
    // registration for the image read and one for its decoding, each followed by its reports, in
    // that order.
    void aCaptureReportsItsSectionsToTheMonitoringComponent() {
        test::NetworkInstrument instrument;
        test::TestContext context;
        test::TempFolder folder;
        const QString log = QString::fromStdString(folder.file("monitor.log"));
        qputenv("CORVIX_TEST_MONITOR_LOG", log.toUtf8());
        qputenv("CORVIX_PLUGIN_PATH", TEST_PLUGIN_DIR);
        DeviceRegistry devices;
        devices.setActiveIndex(
            devices.add(DeviceRegistry::createLink(6, instrument.address(), "")));
        {
            CScopeDisplayDoc document(devices);
            QVERIFY(document.ReadNewImage(false));
            QVERIFY(!document.images().displayed().empty());
        }
        qunsetenv("CORVIX_PLUGIN_PATH");
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString(file.readAll()).split('\n', Qt::SkipEmptyParts),
                 QStringList({"register ::CScopeDisplayDoc::ReadNewImage", "report 7 2 0",
                              "register ::CScopeDisplayDoc::ReadNewImage:DecodeCompressedBMP",
                              "report 7 2 0", "report 7 3 0", "report 7 3 0"}));
    }

    // A refresh on an instrument that takes 3 s over every reply keeps the program painting
    // throughout, and Cancel in its progress window ends it at once with the instrument's
    // settings as they were before.
    void aSlowRefreshKeepsPaintingAndCancelsAtOnce() {
        test::NetworkInstrument instrument;
        CorvixApp app(&m_scratch->settings());
        CScopeDisplayChildFrm* display = openOn(app, instrument);
        QVERIFY(display);
        const sim::Instrument before = instrument.engine.snapshot();
        sim::Faults slow;
        // The simulator holds back every reply for 3000 ms.
        slow.replyDelayMs = 3000;
        instrument.server.setFaults(slow);

        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        // The 20 ms ticker records the longest gap between its ticks, which grows whenever the
        // event loop stops running during the refresh.
        connect(&ticker, &QTimer::timeout, this, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
        });
        ticker.start(20);
        qint64 cancelledAt = -1;
        qint64 abortedAt = -1;
        QTimer canceller;
        // Cancel while the picture is awaited, when the hard-copy settings are the capture's.
        connect(&canceller, &QTimer::timeout, this, [&] {
            QPushButton* cancel = progressCancel(text(StringId::ReadingDisplayImage));
            // Cancel is clicked once, and only after the instrument's hard-copy port differs from
            // its earlier value; the timer then stops.
            if (cancel && instrument.engine.snapshot().hardCopy.port != before.hardCopy.port) {
                canceller.stop();
                cancelledAt = clock.elapsed();
                cancel->click();
            }
        });
        canceller.start(50);
        // The abort message is accepted and its time noted; it must come within 500 ms of Cancel.
        test::whenShown<QMessageBox>([&abortedAt, &clock](QMessageBox* box) {
            abortedAt = clock.elapsed();
            box->accept();
        });
        display->action(CScopeDisplayChildFrm::kRefresh)->trigger();
        ticker.stop();
        // The gap from the last tick to the end of the refresh counts too.
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);

        QVERIFY(cancelledAt >= 0);
        QVERIFY2(abortedAt - cancelledAt < 500,
                 qPrintable(QString::number(abortedAt - cancelledAt)));
        QVERIFY2(longestGap < 200, qPrintable(QString::number(longestGap)));
        // QTRY waits until the port is back. Then the other hard-copy fields and the header mode
        // must equal their earlier values.
        QTRY_VERIFY(instrument.engine.snapshot().hardCopy.port == before.hardCopy.port);
        const sim::Instrument after = instrument.engine.snapshot();
        QCOMPARE(after.hardCopy.device, before.hardCopy.device);
        QCOMPARE(after.hardCopy.background, before.hardCopy.background);
        QVERIFY(after.headerMode == before.headerMode);
    }

private:
    // The Cancel of the visible progress window that says text, if there is one.
    static QPushButton* progressCancel(const char* text) {
        // Only visible ProgressDialog windows count. The first one with a label whose text matches
        // exactly gives its first push button; if there is none, the result is null.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ProgressDialog*>(widget);
            if (!dialog || !dialog->isVisible()) {
                continue;
            }
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->text() == QString(text)) {
                    return dialog->findChild<QPushButton*>();
                }
            }
        }
        return nullptr;
    }

    // A line of text that, with its margins, is just wider than width pixels in font.
    static QString textWider(const QFont& font, int width) {
        // Starting from an empty line, one 'W' at a time is added until the measured width passes
        // width, giving the shortest such line.
        QString line;
        while (CAnnotationLabel::measure(line, font).width() <= width) {
            line += 'W';
        }
        return line;
    }

    // Returns null when the simulator cannot be started or when the new active window is not a
    // display frame.
    static CScopeDisplayChildFrm* openOn(CorvixApp& app,
                                         const test::NetworkInstrument& instrument) {
        if (!test::startOnSimulator(app, instrument)) {
            return nullptr;
        }
        app.mainFrame()->action(cmd::kNewDisplay)->trigger();
        QMdiSubWindow* window = app.mainFrame()->mdiArea()->activeSubWindow();
        return window ? qobject_cast<CScopeDisplayChildFrm*>(window->widget()) : nullptr;
    }

    // Answers the next file dialog with path, as typing it and pressing Save would; look sees
    // the dialog first.
    static void answerFileDialog(const QString& path, std::function<void(QFileDialog*)> look = {}) {
        // path and look are copied into the handler, which runs only when the dialog shows, after
        // this function has returned.
        test::whenShown<QFileDialog>([path, look](QFileDialog* dialog) {
            if (look) {
                look(dialog);
            }
            // The path replaces whatever name the dialog offered, after look has seen that name.
            dialog->selectFile(path);
            // Public in QDialog, protected in QFileDialog.
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    // Answers the interval dialog with 500 ms, the interval that autoRefreshRunsInOneWindowAtATime
    // then checks.
    static void startAutoRefresh(CScopeDisplayChildFrm* display) {
        test::whenShown<AutoRefreshDialog>([](AutoRefreshDialog* dialog) {
            dialog->setIntervalMs(500);
            dialog->accept();
        });
        display->action(CScopeDisplayChildFrm::kAutoRefresh)->trigger();
    }

    // Created in init and released in cleanup around each test.
    std::unique_ptr<test::ScratchProfile> m_scratch;
};

}  // namespace corvix

// QTEST_MAIN supplies main with a QApplication, and the .moc include adds the meta-object code
// that the Q_OBJECT class in this file needs.
QTEST_MAIN(corvix::DisplayUiTest)
#include "DisplayUiTest.moc"
