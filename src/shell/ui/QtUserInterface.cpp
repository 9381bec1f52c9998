// SPDX-License-Identifier: MIT
#include "shell/ui/QtUserInterface.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "comm/ui/GpibDeviceDialog.h"
#include "comm/ui/NetworkDeviceDialog.h"
#include "comm/ui/Rs232DeviceDialog.h"
#include "shell/ui/ProgressDialog.h"

namespace corvix {

namespace {

// An empty caption gives the program's name as the title.
QString captionOr(const std::string& caption) {
    return caption.empty() ? QStringLiteral("Corvix") : QString::fromStdString(caption);
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        // Information, and any value not listed above, shows the information icon.
        default:
            return QMessageBox::Information;
    }
}

QStringList splitFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    // A filter ends in "||", which leaves empty parts at the end: "A|*.a||" splits to A, *.a and
    // two empty strings, and the empty ones are removed.
    while (!parts.isEmpty() && parts.last().isEmpty()) {
        parts.removeLast();
    }
    return parts;
}

std::optional<std::string> chosen(const QString& path) {
    // An empty path is how a cancelled dialog shows up here.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

}  // namespace

QWidget* QtUserInterface::parent() const {
    // The QPointer goes null once the main window is destroyed; the box then falls back to the
    // active window, which may itself be null.
    return m_mainWindow ? m_mainWindow.data() : QApplication::activeWindow();
}

void QtUserInterface::showMessage(const std::string& text, MessageIcon icon,
                                  const std::string& caption) {
    QMessageBox box(qtIcon(icon), captionOr(caption), QString::fromStdString(text), QMessageBox::Ok,
                    parent());
    box.exec();
}

Answer QtUserInterface::ask(const std::string& text, QuestionButtons buttons,
                            const std::string& caption) {
    // Yes and No are the base; YesNoCancel adds Cancel, while OkCancel replaces both.
    QMessageBox::StandardButtons standard = QMessageBox::Yes | QMessageBox::No;
    if (buttons == QuestionButtons::YesNoCancel) {
        standard |= QMessageBox::Cancel;
    } else if (buttons == QuestionButtons::OkCancel) {
        standard = QMessageBox::Ok | QMessageBox::Cancel;
    }
    QMessageBox box(QMessageBox::Question, captionOr(caption), QString::fromStdString(text),
                    standard, parent());
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            // Escape or closing the box ends up here, as does any result not listed above.
            return Answer::Cancel;
    }
}

int QtUserInterface::choose(const std::string& text, const std::vector<std::string>& buttons,
                            const std::string& caption) {
    QMessageBox box(QMessageBox::Question, captionOr(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, parent());
    // Buttons are kept in order so that the clicked one maps back to its index in buttons.
    std::vector<QAbstractButton*> added;
    for (const std::string& label : buttons) {
        added.push_back(box.addButton(QString::fromStdString(label), QMessageBox::AcceptRole));
    }
    // The Cancel button is added after the choices; clicking it or pressing Escape matches none of
    // them, so the result is -1.
    box.addButton(QMessageBox::Cancel);
    box.exec();
    for (size_t i = 0; i < added.size(); ++i) {
        if (box.clickedButton() == added[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString QtUserInterface::qtFileFilter(const std::string& filter) {
    QStringList parts = splitFilter(filter);
    QStringList entries;
    // Parts are taken in description and pattern pairs; an unpaired last part is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Patterns become space-separated and "*.*" becomes "*": "*.trc;*.*" gives "*.trc *".
        QString patterns = QString(parts[i + 1]).replace(';', ' ').replace("*.*", "*");
        if (description.contains('(')) {
            // The description's own parenthesised patterns are dropped, because the patterns are
            // appended again in Qt's form.
            description = description.left(description.indexOf('(')).trimmed();
        }
        entries << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return entries.join(";;");
}

std::optional<std::string> QtUserInterface::chooseOpenFile(const FileDialogRequest& request) {
    QFileDialog dialog(parent(), QString::fromStdString(request.title),
                       QString::fromStdString(request.path), qtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    // Rejecting the dialog, or accepting it with nothing selected, yields no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return chosen(dialog.selectedFiles().first());
}

std::optional<std::string> QtUserInterface::chooseSaveFile(const FileDialogRequest& request) {
    QFileDialog dialog(parent(), QString::fromStdString(request.title),
                       QString::fromStdString(request.path), qtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The request asks for confirmation, while Qt's option turns it off, so the flag is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return chosen(dialog.selectedFiles().first());
}

std::optional<std::string> QtUserInterface::chooseFolder(const std::string& title,
                                                         const std::string& start) {
    return chosen(QFileDialog::getExistingDirectory(parent(), QString::fromStdString(title),
                                                    QString::fromStdString(start),
                                                    QFileDialog::ShowDirsOnly));
}

std::unique_ptr<ProgressSurface> QtUserInterface::openProgress(const std::string& caption,
                                                               const std::string& text,
                                                               bool showCancel) {
    // The dialog shows itself in its constructor; the caller owns it, and destroying it gives the
    // activation back.
    return std::make_unique<ProgressDialog>(parent(), QString::fromStdString(caption),
                                            QString::fromStdString(text), showCancel);
}

bool QtUserInterface::editNetworkAddress(std::string& host) {
    NetworkDeviceDialog dialog(parent(), QString::fromStdString(host));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The host is written only on acceptance; on cancel the caller's value is left unchanged.
    host = dialog.host().toStdString();
    return true;
}

bool QtUserInterface::editSerialAddress(SerialAddressForm& form) {
    Rs232DeviceDialog dialog(parent(), form);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // On cancel the form keeps the values it had before.
    form = dialog.form();
    return true;
}

bool QtUserInterface::editGpibAddress(int& board, int& address) {
    GpibDeviceDialog dialog(parent(), board, address);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Both values change only on acceptance.
    board = dialog.board();
    address = dialog.address();
    return true;
}

void QtUserInterface::setWaitCursor(bool on) {
    if (on) {
        // Override cursors stack, so each call with true needs a matching call with false.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtUserInterface::pumpEvents() {
    // Windows repaint and timers run, but no click or key reaches a window that could start
    // another operation on the link while this one waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace corvix
