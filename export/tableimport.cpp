/*
 * Finds the format of an import file and passes its rows to the reader for that format. The sink
 * version of read() does the work; the other one runs it with a RowList and returns the rows
 * collected.
 */
#include "export/tableimport.h"

#include "export/csvreader.h"
#include "export/rowlist.h"
#include "export/xlsreader.h"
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
    // Eight bytes cover the longest signature ofFile() looks for. The file type is tested first,
    // so open() is never reached for a FIFO.
    const QByteArray start
        = isRegularFile(fileName) && file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    return TableFormat::ofFile(start, fileName);
}

TableImport::Result TableImport::read(
    const QString &fileName, TableFormat::Format format, RowSink *sink)
{
    Result result;
    if (!isRegularFile(fileName))
        return result;
    switch (format) {
    case TableFormat::Format::Xls:
        result.opened = XlsReader::readFirstSheet(fileName, sink);
        break;
    case TableFormat::Format::Xlsx:
        result.opened = XlsxReader::readFirstSheet(fileName, sink);
        break;
    case TableFormat::Format::Csv: {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            break;
        const QByteArray bytes = file.readAll();
        // readAll() returns what it got even when reading broke off, so only error() tells a
        // cut-off file from a whole one.
        result.opened = file.error() == QFileDevice::NoError;
        if (result.opened)
            result.failedLine = CsvReader::read(bytes, sink);
        break;
    }
    }
    return result;
}

TableImport::Result TableImport::read(const QString &fileName, TableFormat::Format format)
{
    Result result;
    RowList rows(&result.rows);
    const Result read = TableImport::read(fileName, format, &rows);
    // The rows went straight into result.rows through the sink, so those from before a failure are
    // dropped here. A bad CSV record leaves opened true and keeps the rows before it.
    if (!read.opened)
        result.rows.clear();
    result.opened = read.opened;
    result.failedLine = read.failedLine;
    return result;
}
