#include "export/filechoice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

FileChoice::FileChoice(QObject *parent)
    : QObject(parent)
    , m_folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    // A dialog told to start in a folder that is not there starts in the working directory.
    if (!QFileInfo(m_folder).isDir())
        m_folder = QDir::homePath();
}

void FileChoice::remember(const QString &fileName)
{
    if (!fileName.isEmpty())
        m_folder = QFileInfo(fileName).absolutePath();
}

QString FileChoice::saveFileName(QWidget *parent, const QString &caption,
    const QString &proposedName, const QString &filters, QString *selectedFilter)
{
    // A name that names a folder would make the dialog open inside it.
    QString proposal = proposedName;
    proposal.replace(QLatin1Char('/'), QLatin1Char('_'));
    QFileDialog dialog(parent, caption,
        proposal.isEmpty() ? m_folder : QDir(m_folder).filePath(proposal), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // The dialog adds the suffix itself, so that it also asks before replacing that file.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString fileName = dialog.selectedFiles().value(0);
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    remember(fileName);
    return fileName;
}

QString FileChoice::openFileName(QWidget *parent, const QString &caption, const QString &filters)
{
    const QString fileName = QFileDialog::getOpenFileName(parent, caption, m_folder, filters);
    remember(fileName);
    return fileName;
}

QString FileChoice::suffixOf(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(filter).captured(1);
}
