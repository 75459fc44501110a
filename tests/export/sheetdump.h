#ifndef SHEETDUMP_H
#define SHEETDUMP_H

// Workbooks as independent readers see them: python3-xlrd (.xls) and python3-openpyxl (.xlsx).

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

namespace SheetDump {

// Debian's interpreter first: python3-xlrd is installed for it, not for others on the path.
inline QString python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(debian) ? debian
                                     : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The JSON of tests/export/xlsdump.py: "sheets", "datemode", "nrows", "ncols", "widths" and
// "rows" of cells with "type", "value" and "format". `rows` picks rows as "0,1,-1". Empty when
// xlrd could not read the file; the reason is printed.
inline QJsonObject xlrd(const QString &fileName, const QString &rows = QString())
{
    QStringList arguments = {QStringLiteral(T3861_SOURCE_DIR "/tests/export/xlsdump.py"), fileName};
    if (!rows.isEmpty())
        arguments.append(rows);
    QProcess process;
    process.start(python(), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning("xlrd failed: %s%s", qPrintable(process.errorString()),
            process.readAllStandardError().constData());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Every sheet of an .xlsx file as python3-openpyxl reads it (tests/export/xlsxdump.py): "title"
// and "rows" of cells with "type", "value" and "format". Empty when openpyxl could not read it.
inline QJsonArray openpyxl(const QString &fileName)
{
    QProcess process;
    process.start(
        python(), {QStringLiteral(T3861_SOURCE_DIR "/tests/export/xlsxdump.py"), fileName});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("openpyxl failed: %s", process.readAllStandardError().constData());
        return QJsonArray();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput())
        .object()
        .value(QStringLiteral("sheets"))
        .toArray();
}

inline QJsonObject cell(const QJsonObject &sheet, int row, int column)
{
    return sheet.value(QStringLiteral("rows")).toArray().at(row).toArray().at(column).toObject();
}

} // namespace SheetDump

#endif // SHEETDUMP_H
