#include "export/tableimport.h"

#include "export/csvreader.h"
#include "export/workbook.h"
#include "export/xlsxreader.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Opening a FIFO waits for a writer and a device may never end: only regular files are read.
bool isRegularFile(const QString &fileName)
{
    return QFileInfo(fileName).isFile();
}
} // namespace

TableFormat::Format TableImport::formatOf(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray start
        = isRegularFile(fileName) && file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    return TableFormat::ofFile(start, fileName);
}

TableImport::Result TableImport::read(const QString &fileName, TableFormat::Format format)
{
    Result result;
    if (!isRegularFile(fileName))
        return result;
    switch (format) {
    case TableFormat::Format::Xls: {
        Workbook book;
        result.opened = book.open(fileName);
        if (result.opened)
            result.rows = book.usedRangeValues();
        break;
    }
    case TableFormat::Format::Xlsx:
        result.opened = XlsxReader::readFirstSheet(fileName, &result.rows);
        break;
    case TableFormat::Format::Csv: {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            break;
        CsvReader::Result csv = CsvReader::read(file.readAll());
        result.opened = file.error() == QFileDevice::NoError;
        result.rows = std::move(csv.rows);
        result.failedLine = csv.failedLine;
        break;
    }
    }
    return result;
}
