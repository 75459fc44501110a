// The main window's settings file, message log and manual.
#include "app/widget.h"
#include "ui_widget.h"

#include "app/settingsfile.h"
#include "app/settingslocation.h"
#include "app/usermanual.h"
#include "app/windowgeometry.h"
#include "app/windowstate.h"
#include "jobs/jobfile.h"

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
    return SettingsLocation::path();
}
} // namespace

// Writes window geometry, layout state and scene file name in one save. A failure only raises a
// warning, so the caller goes on as usual.
void Widget::saveSettings()
{
    // The per-user folder does not exist before the first save.
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    // The 0 passed to saveState() must equal the version WindowState::restore() assumes by
    // default, because a state with another version is refused on loading.
    if (!SettingsFile::save(settingsPath(), {saveGeometry(), saveState(0), sceneFileName}))
        QMessageBox::warning(this, QString(), tr("Can not open file."), QMessageBox::Ok);
}

void Widget::restoreSettings()
{
    // Geometry and state each pass a check before Qt sees them. The results are dropped, so a
    // refused value simply leaves the window as it was.
    SettingsFile::load(settingsPath(),
        {[this](const QByteArray &geometry) { WindowGeometry::restore(this, geometry); },
            [this](const QByteArray &state) { WindowState::restore(this, state); },
            [this](const QString &name) { sceneFileName = name; }});
}

void Widget::openFile(const QString &fileName)
{
    // suffix() yields only the text after the last dot, without the dot, and case is ignored.
    // Every other name, including one with no suffix, goes to the import.
    if (QFileInfo(fileName).suffix().compare(JobFile::fileSuffix(), Qt::CaseInsensitive) == 0)
        openJob(fileName);
    else
        importWorkbook(fileName);
}

void Widget::slotMessage(QString msg)
{
    // Inserting at count() appends, so messages stay in order of arrival.
    ui->listWidget->insertItem(ui->listWidget->count(), msg);
    ui->listWidget->scrollToBottom();
}

void Widget::on_actionClearMsg_triggered()
{
    ui->listWidget->clear();
}

void Widget::on_actionManual_triggered()
{
#ifdef Q_OS_WIN
    const QString manual = UserManual::fileName();
    // utf16() points into the local string, which has to outlive the call. The cast holds because
    // wchar_t is 16 bits wide on Windows.
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t *>(manual.utf16()), nullptr,
        nullptr, SW_SHOW);
#else
    // Kept in a variable so that the message below names exactly the folders that were searched.
    const QStringList folders = UserManual::folders();
    const QString manual = UserManual::find(folders);
    if (manual.isEmpty()) {
        QStringList shown;
        for (const QString &folder : folders)
            shown << QDir::toNativeSeparators(folder);
        // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a folder
        // name is not replaced in turn.
        QMessageBox::information(this, QString(),
            tr("The manual \"%1\" was not found. It is looked for in:\n%2")
                .arg(UserManual::fileName(), shown.join(QLatin1Char('\n'))));
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual))) {
        QMessageBox::information(this, QString(),
            tr("No program to show PDF files was found. The manual is:\n%1")
                .arg(QDir::toNativeSeparators(manual)));
    }
#endif
}
