// SPDX-License-Identifier: MIT
#include "shell/ui/CommandIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <functional>

#include "shell/ui/DeferredIconEngine.h"

namespace corvix {

namespace {

using Picture = CommandIcons::Picture;
using Draw = std::function<void(QPainter&)>;

// The drawings use a 16 by 16 grid; larger sizes scale it.
constexpr int kGrid = 16;
// Each picture is painted at these four pixel sizes, and QIcon chooses among them for the size it
// is asked for.
constexpr std::array<int, 4> kSizes = {16, 22, 32, 48};

// The shared palette: kInk for outlines, kPaper for page and window fills, kScreen and kTrace for
// the small scope screen.
const QColor kInk(60, 64, 72);
const QColor kPaper(252, 252, 250);
const QColor kBlue(42, 123, 213);
const QColor kGreen(46, 160, 67);
const QColor kRed(207, 34, 46);
const QColor kAmber(219, 158, 0);
const QColor kScreen(22, 44, 76);
const QColor kTrace(255, 214, 64);

// Round caps and joins keep short strokes from looking ragged at 16 pixels.
QPen ink(const QColor& color = kInk, qreal width = 1.2) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with its top right corner cut off. The cut is 35 percent of the width, so the default
// 10-wide box loses 3.5 units along both edges.
void page(QPainter& p, const QRectF& box = QRectF(3, 1.5, 10, 13)) {
    QPainterPath path;
    const qreal fold = box.width() * 0.35;
    path.moveTo(box.topLeft());
    path.lineTo(box.right() - fold, box.top());
    path.lineTo(box.right(), box.top() + fold);
    path.lineTo(box.bottomRight());
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPath(path);
}

void lines(QPainter& p, qreal left, qreal right, qreal top, int count, const QColor& color) {
    p.setPen(ink(color, 1.0));
    for (int i = 0; i < count; ++i) {
        p.drawLine(QPointF(left, top + 2.5 * i), QPointF(right, top + 2.5 * i));
    }
}

// Four quadratic segments, each a quarter of the width wide, start and end on the middle line.
// Their control points alternate between top and bottom, which gives two full periods.
void wave(QPainter& p, const QRectF& box, const QColor& color, qreal width = 1.2) {
    QPainterPath path;
    path.moveTo(box.left(), box.center().y());
    const qreal step = box.width() / 4;
    for (int i = 0; i < 4; ++i) {
        const qreal y = i % 2 ? box.bottom() : box.top();
        path.quadTo(box.left() + step * (i + 0.5), y, box.left() + step * (i + 1),
                    box.center().y());
    }
    p.setPen(ink(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A dark rounded screen with a trace inset 2 units from each side and 2.5 from the top and bottom.
void screen(QPainter& p, const QRectF& box = QRectF(1.5, 2.5, 13, 9)) {
    p.setPen(ink());
    p.setBrush(kScreen);
    p.drawRoundedRect(box, 1, 1);
    wave(p, box.adjusted(2, 2.5, -2, -2.5), kTrace);
}

void stand(QPainter& p) {
    p.setPen(ink());
    p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
    p.drawLine(QPointF(5, 14), QPointF(11, 14));
}

// The head is two 3.5-unit strokes from the tip, each turned 35 degrees from the reversed shaft,
// so the arrow points from "from" toward "to".
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
    p.setPen(ink(color, 1.6));
    p.drawLine(from, to);
    QLineF back(to, from);
    for (qreal turn : {35.0, -35.0}) {
        QLineF head = back;
        head.setLength(3.5);
        head.setAngle(back.angle() + turn);
        p.drawLine(head);
    }
}

// Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. A 280-degree
// ring that starts at 60 degrees leaves an 80-degree gap at the upper right, where the filled head
// sits.
void circleArrow(QPainter& p, const QColor& color) {
    p.setPen(ink(color, 1.6));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(3, 3, 10, 10);
    p.drawArc(ring, 60 * 16, 280 * 16);
    QPolygonF head({QPointF(10.5, 0.8), QPointF(12.8, 4.6), QPointF(8.4, 5.0)});
    p.setBrush(color);
    p.setPen(ink(color, 0.8));
    p.drawPolygon(head);
}

void cross(QPainter& p, const QRectF& box, const QColor& color) {
    p.setPen(ink(color, 1.8));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

void window(QPainter& p, const QRectF& box) {
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(box);
    p.setBrush(kBlue);
    p.drawRect(QRectF(box.left(), box.top(), box.width(), 2));
}

void magnifier(QPainter& p, const QColor& glass) {
    p.setPen(ink(kInk, 1.6));
    p.setBrush(glass);
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    p.setPen(ink(kInk, 2.4));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

// Two or more letters get a 6-unit font and one letter a 10-unit font, so "SP" and "i" both fit
// inside the 13-unit circle.
void badge(QPainter& p, const QColor& color, const QString& letters) {
    p.setPen(ink(color.darker(130), 1.0));
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font("Sans");
    font.setBold(true);
    font.setPixelSize(letters.size() > 1 ? 6 : 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, letters);
}

void printer(QPainter& p) {
    page(p, QRectF(4.5, 1.5, 7, 6));
    p.setPen(ink());
    p.setBrush(QColor(200, 204, 210));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void floppy(QPainter& p) {
    p.setPen(ink());
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2, 2, 12, 12), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 2, 7, 4.5));
    p.drawRect(QRectF(4, 9, 8, 5));
}

void pencil(QPainter& p) {
    p.setPen(ink());
    p.setBrush(kAmber);
    QPolygonF body(
        {QPointF(3, 13), QPointF(3.5, 10.5), QPointF(11, 3), QPointF(13, 5), QPointF(5.5, 12.5)});
    p.drawPolygon(body);
}

void gear(QPainter& p) {
    p.setPen(ink(kInk, 2.4));
    for (int i = 0; i < 8; ++i) {
        QLineF tooth(QPointF(8, 8), QPointF(8, 1.8));
        tooth.setAngle(i * 45.0);
        tooth.setLength(6.2);
        p.drawLine(QLineF(tooth.pointAt(0.6), tooth.p2()));
    }
    p.setPen(ink());
    p.setBrush(QColor(160, 166, 176));
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
}

void clockFace(QPainter& p) {
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(ink(kInk, 1.4));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// A header band 2.5 units tall, with the rows sharing the rest of the height. Three rows in the
// 11-unit box are about 2.83 units each, while the columns share the full width.
void grid(QPainter& p, int rows, int columns, const QColor& head) {
    const QRectF box(1.5, 2.5, 13, 11);
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(box);
    p.setBrush(head);
    p.drawRect(QRectF(box.left(), box.top(), box.width(), 2.5));
    p.setPen(ink(kInk, 0.8));
    for (int r = 1; r < rows; ++r) {
        qreal y = box.top() + 2.5 + r * (box.height() - 2.5) / rows;
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
    for (int c = 1; c < columns; ++c) {
        qreal x = box.left() + c * box.width() / columns;
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
}

void knob(QPainter& p) {
    p.setPen(ink());
    p.setBrush(QColor(200, 204, 210));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(6, 8), 3.2, 3.2);
    p.setPen(ink(Qt::white, 1.2));
    p.drawLine(QPointF(6, 8), QPointF(6, 5.2));
    p.setPen(ink());
    p.setBrush(kGreen);
    p.drawRect(QRectF(11, 4, 2, 2));
    p.setBrush(kRed);
    p.drawRect(QRectF(11, 10, 2, 2));
}

void drive(QPainter& p) {
    p.setPen(ink());
    p.setBrush(QColor(200, 204, 210));
    p.drawRoundedRect(QRectF(1.5, 5, 13, 7), 1.5, 1.5);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(12, 8.5), 1, 1);
    p.setPen(ink(kInk, 1.0));
    p.drawLine(QPointF(3.5, 8.5), QPointF(8.5, 8.5));
}

// The pins are drawn first, four lines each way at 2.3-unit spacing. The body painted over them
// then leaves only their ends showing.
void chip(QPainter& p) {
    p.setPen(ink(kInk, 1.0));
    for (int i = 0; i < 4; ++i) {
        const qreal at = 4.5 + 2.3 * i;
        p.drawLine(QPointF(at, 1), QPointF(at, 15));
        p.drawLine(QPointF(1, at), QPointF(15, at));
    }
    p.setPen(ink());
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(3, 3, 10, 10), 1, 1);
    arrow(p, QPointF(8, 11), QPointF(8, 5), kGreen);
}

void play(QPainter& p, const QColor& color) {
    p.setPen(ink(color.darker(130), 1.0));
    p.setBrush(color);
    p.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(13, 8), QPointF(4, 13.5)}));
}

void plot(QPainter& p) {
    p.setPen(ink());
    p.drawLine(QPointF(2, 1.5), QPointF(2, 14));
    p.drawLine(QPointF(2, 14), QPointF(14.5, 14));
    wave(p, QRectF(3, 4, 11, 7), kBlue, 1.4);
}

void invert(QPainter& p) {
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(kInk);
    // Fills the lower right triangle dark, and the red frame drawn on top stands for the crop
    // area.
    p.drawPolygon(QPolygonF({QPointF(14.5, 1.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
    p.setPen(ink(kRed, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.5, 4.5, 7, 7));
}

// When inward is true, each arrow runs from a corner halfway to the centre; otherwise it runs from
// that halfway point out to the corner.
void fitFrame(QPainter& p, bool inward) {
    p.setPen(ink());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    const QPointF centre(8, 8);
    for (QPointF corner :
         {QPointF(3.5, 3.5), QPointF(12.5, 3.5), QPointF(3.5, 12.5), QPointF(12.5, 12.5)}) {
        QPointF mid = (corner + centre) / 2;
        if (inward) {
            arrow(p, corner, mid, kBlue);
        } else {
            arrow(p, mid, corner, kBlue);
        }
    }
}

// A trace with two cursors across it, upright for time, level for amplitude.
void cursorPair(QPainter& p, bool upright) {
    wave(p, QRectF(1.5, 4, 13, 8), kBlue, 1.2);
    QPen pen = ink(kAmber, 1.3);
    // Dash lengths are measured in pen widths: 2 widths on, 1.5 off.
    pen.setDashPattern({2, 1.5});
    p.setPen(pen);
    for (qreal at : {5.0, 11.0}) {
        upright ? p.drawLine(QPointF(at, 1.5), QPointF(at, 14.5))
                : p.drawLine(QPointF(1.5, at), QPointF(14.5, at));
    }
}

// Two traces over each other and a plus for the one being added.
void addTrace(QPainter& p) {
    // The lower trace is only 7 units wide, which leaves room on the right for the green plus.
    wave(p, QRectF(1.5, 1.5, 13, 5), kBlue, 1.3);
    wave(p, QRectF(1.5, 7.5, 7, 5), kRed, 1.3);
    p.setPen(ink(kGreen, 1.8));
    p.drawLine(QPointF(12, 8.5), QPointF(12, 14.5));
    p.drawLine(QPointF(9, 11.5), QPointF(15, 11.5));
}

// One row of the picture table: a theme name that is tried first, and a drawing used when the
// theme has no such icon.
struct Entry {
    Picture picture;
    const char* themeName;  // empty: the desktop has no name for it
    Draw draw;
};

const std::vector<Entry>& entries() {
    // Some rows share a theme name. For example, Convert and GetText both ask for
    // "text-x-generic", so under a theme that has that icon they look the same.
    static const std::vector<Entry> table = {
        {Picture::Terminal, "utilities-terminal",
         [](QPainter& p) {
             p.setPen(ink());
             p.setBrush(kInk);
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
             p.setPen(ink(kGreen, 1.4));
             // A green prompt chevron and an underline cursor on a dark box.
             p.drawPolyline(QPolygonF({QPointF(4, 6), QPointF(6.5, 8), QPointF(4, 10)}));
             p.drawLine(QPointF(8, 10.5), QPointF(11.5, 10.5));
         }},
        {Picture::Display, "video-display",
         [](QPainter& p) {
             screen(p);
             stand(p);
         }},
        {Picture::PanelList, "x-office-document",
         [](QPainter& p) {
             page(p);
             lines(p, 5, 11, 6, 3, kBlue);
         }},
        {Picture::TraceList, "x-office-spreadsheet", [](QPainter& p) { grid(p, 3, 3, kBlue); }},
        {Picture::FrontPanel, "input-gaming", knob},
        {Picture::MassStorage, "drive-harddisk", drive},
        {Picture::Find, "edit-find", [](QPainter& p) { magnifier(p, QColor(200, 225, 250)); }},
        {Picture::Clock, "preferences-system-time", clockFace},
        {Picture::Firmware, "system-software-update", chip},
        {Picture::Convert, "text-x-generic",
         [](QPainter& p) {
             page(p);
             lines(p, 5, 11, 6, 3, kInk);
         }},
        {Picture::BatchConvert, "folder",
         [](QPainter& p) {
             p.setPen(ink());
             p.setBrush(kAmber);
             p.drawPolygon(
                 QPolygonF({QPointF(1.5, 3), QPointF(6, 3), QPointF(7.5, 4.5), QPointF(14.5, 4.5),
                            QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
             lines(p, 4, 12, 8, 2, kInk);
         }},
        {Picture::Exit, "application-exit",
         [](QPainter& p) {
             p.setPen(ink());
             p.setBrush(kPaper);
             p.drawRect(QRectF(2, 1.5, 7, 13));
             // The red arrow starts inside the white door rectangle and runs out past its right
             // edge.
             arrow(p, QPointF(6, 8), QPointF(14.5, 8), kRed);
         }},
        {Picture::Cascade, "",
         [](QPainter& p) {
             window(p, QRectF(1.5, 1.5, 9, 7));
             window(p, QRectF(5.5, 7.5, 9, 7));
         }},
        {Picture::Tile, "",
         [](QPainter& p) {
             window(p, QRectF(1.5, 1.5, 6, 13));
             window(p, QRectF(8.5, 1.5, 6, 13));
         }},
        {Picture::CloseAll, "window-close",
         [](QPainter& p) {
             window(p, QRectF(1.5, 1.5, 13, 13));
             cross(p, QRectF(5, 6.5, 6, 6), kRed);
         }},
        {Picture::WhatsNew, "help-contents", [](QPainter& p) { badge(p, kAmber, "!"); }},
        {Picture::About, "help-about", [](QPainter& p) { badge(p, kBlue, "i"); }},
        {Picture::Remote, "network-transmit",
         [](QPainter& p) { arrow(p, QPointF(2, 8), QPointF(14, 8), kBlue); }},
        {Picture::Local, "go-home",
         [](QPainter& p) {
             p.setPen(ink());
             p.setBrush(kPaper);
             // A house outline whose roof overhangs the walls by 2 units on each side, with a blue
             // door.
             p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 7.5), QPointF(12.5, 7.5),
                                      QPointF(12.5, 14), QPointF(3.5, 14), QPointF(3.5, 7.5),
                                      QPointF(1.5, 7.5)}));
             p.setBrush(kBlue);
             p.drawRect(QRectF(6.5, 9.5, 3, 4.5));
         }},
        {Picture::DeviceClear, "edit-clear",
         [](QPainter& p) {
             screen(p);
             cross(p, QRectF(9, 8, 6, 6), kRed);
         }},
        {Picture::SerialPoll, "", [](QPainter& p) { badge(p, kGreen, "SP"); }},
        {Picture::AutoRefresh, "media-playback-start", [](QPainter& p) { play(p, kGreen); }},
        {Picture::Refresh, "view-refresh", [](QPainter& p) { circleArrow(p, kGreen); }},
        {Picture::Settings, "preferences-system", gear},
        {Picture::Save, "document-save", floppy},
        {Picture::SaveAs, "document-save-as",
         [](QPainter& p) {
             floppy(p);
             pencil(p);
         }},
        {Picture::Delete, "edit-delete",
         [](QPainter& p) {
             page(p);
             cross(p, QRectF(5, 6, 6, 6), kRed);
         }},
        {Picture::EditMacros, "accessories-text-editor",
         [](QPainter& p) {
             page(p);
             lines(p, 5, 11, 6, 2, kInk);
             pencil(p);
         }},
        {Picture::Macro, "system-run", [](QPainter& p) { play(p, kBlue); }},
        {Picture::Copy, "edit-copy",
         [](QPainter& p) {
             page(p, QRectF(1.5, 1.5, 8, 10));
             page(p, QRectF(6.5, 4.5, 8, 10));
         }},
        {Picture::FullSize, "zoom-original", [](QPainter& p) { fitFrame(p, false); }},
        {Picture::FitSize, "zoom-fit-best", [](QPainter& p) { fitFrame(p, true); }},
        {Picture::WhiteBackground, "",
         [](QPainter& p) {
             p.setPen(ink());
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             wave(p, QRectF(3, 5, 10, 6), kBlue, 1.4);
         }},
        {Picture::BlackAndWhite, "",
         [](QPainter& p) {
             p.setPen(ink());
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             wave(p, QRectF(3, 5, 10, 6), kInk, 1.4);
         }},
        {Picture::MultipleWindows, "window-new",
         [](QPainter& p) {
             window(p, QRectF(1.5, 1.5, 9, 7));
             window(p, QRectF(5.5, 7.5, 9, 7));
             p.setPen(ink(kGreen, 1.8));
             p.drawLine(QPointF(10, 11), QPointF(10, 14.5));
         }},
        {Picture::InvertCrop, "object-flip-vertical", invert},
        {Picture::Annotate, "insert-text",
         [](QPainter& p) {
             screen(p);
             pencil(p);
         }},
        {Picture::RemoveAnnotations, "",
         [](QPainter& p) {
             screen(p);
             cross(p, QRectF(9, 8, 6, 6), kRed);
             pencil(p);
         }},
        {Picture::Print, "document-print", printer},
        {Picture::PrintPreview, "document-print-preview",
         [](QPainter& p) {
             page(p);
             // save and restore limit the shift and the 0.65 scale to the magnifier, so anything
             // drawn afterwards is back on the normal grid.
             p.save();
             p.translate(5, 5);
             p.scale(0.65, 0.65);
             magnifier(p, QColor(200, 225, 250));
             p.restore();
         }},
        {Picture::GetBinary, "go-down",
         [](QPainter& p) {
             screen(p, QRectF(1.5, 1.5, 13, 6));
             arrow(p, QPointF(8, 8.5), QPointF(8, 15), kBlue);
         }},
        {Picture::GetText, "text-x-generic",
         [](QPainter& p) {
             page(p);
             lines(p, 5, 11, 6, 3, kGreen);
         }},
        {Picture::SendToMemory, "go-up",
         [](QPainter& p) {
             screen(p, QRectF(1.5, 1.5, 13, 6));
             arrow(p, QPointF(8, 15), QPointF(8, 8.5), kAmber);
         }},
        {Picture::Properties, "document-properties",
         [](QPainter& p) {
             page(p);
             lines(p, 5, 11, 6, 3, kInk);
             p.save();
             // The same save and restore limit the shift by 6 units and the 0.6 scale to the gear
             // drawn on the page.
             p.translate(6, 6);
             p.scale(0.6, 0.6);
             gear(p);
             p.restore();
         }},
        {Picture::Plot, "document-open", plot},
        {Picture::TimeCursors, "", [](QPainter& p) { cursorPair(p, true); }},
        {Picture::LevelCursors, "", [](QPainter& p) { cursorPair(p, false); }},
        {Picture::AddTrace, "", addTrace},
        {Picture::Add, "list-add",
         [](QPainter& p) {
             // A thicker pen than the other drawings makes the plus readable at 16 pixels.
             p.setPen(ink(kGreen, 2.6));
             p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
             p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
         }},
    };
    return table;
}

// Every Picture passed here needs a row in the table. If two rows had the same picture, the first
// would be used.
const Entry& entry(Picture picture) {
    const std::vector<Entry>& table = entries();
    return *std::find_if(table.begin(), table.end(), [picture](const Entry& candidate) {
        return candidate.picture == picture;
    });
}

}  // namespace

QIcon CommandIcons::drawnIcon(Picture picture) {
    // Keyed by the picture's integer value, so each picture is painted only once per run.
    static QHash<int, QIcon> cache;
    auto found = cache.find(static_cast<int>(picture));
    if (found != cache.end()) {
        return *found;
    }
    QIcon icon;
    for (int size : kSizes) {
        QPixmap pixmap(size, size);
        // Filled transparent so that areas the drawing leaves untouched stay see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 16-unit grid onto the pixmap: size 32 scales by 2, and size 22 by 1.375.
        painter.scale(qreal(size) / kGrid, qreal(size) / kGrid);
        entry(picture).draw(painter);
        // Painting must be ended before the pixmap is added to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    cache.insert(static_cast<int>(picture), icon);
    return icon;
}

// When there is a theme name, the theme's icon wins and the drawn one is only the fallback.
// Without a theme name, the drawn icon is returned.
QIcon CommandIcons::icon(Picture picture) {
    const char* name = entry(picture).themeName;
    // The picture is not painted here. A callback to drawnIcon is handed to the engine instead.
    QIcon drawn(new DeferredIconEngine([picture] { return drawnIcon(picture); }));
    // An empty theme name skips QIcon::fromTheme altogether.
    if (*name == '\0') {
        return drawn;
    }
    return QIcon::fromTheme(name, drawn);
}

}  // namespace corvix
