// The main window's settings file, message log and manual.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/settingsfile.h"
#include "app/windowstate.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace {
QString settingsPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/options.xml");
}
} // namespace

void Widget::saveSettings()
{
    if (!SettingsFile::save(settingsPath(), {saveGeometry(), saveState(0), sceneFileName}))
        QMessageBox::warning(this, QString(), tr("Can not open file."), QMessageBox::Ok);
}

void Widget::restoreSettings()
{
    SettingsFile::load(settingsPath(),
        {[this](const QByteArray &geometry) { restoreGeometry(geometry); },
            [this](const QByteArray &state) { WindowState::restore(this, state); },
            [this](const QString &name) { sceneFileName = name; }});
}

void Widget::slotMessage(QString msg)
{
    ui->listWidget->insertItem(ui->listWidget->count(), msg);
    ui->listWidget->scrollToBottom();
}

void Widget::on_actionClearMsg_triggered()
{
    ui->listWidget->clear();
}

void Widget::on_actionManual_triggered()
{
    const QString manual = QStringLiteral("Software User Manual.pdf");
#ifdef Q_OS_WIN
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t *>(manual.utf16()), nullptr,
        nullptr, SW_SHOW);
#else
    // Resolved against the working directory; a missing manual shows nothing.
    const QFileInfo file(QDir::current(), manual);
    if (file.isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
#endif
}
