#include "export/workbook.h"

#include "export/compoundfile.h"
#include "export/xlsreader.h"
#include "export/xlswriter.h"

#include <QSaveFile>

namespace {
bool available = true;
}

Workbook::Workbook(QObject *parent)
    : QObject(parent)
{ }

bool Workbook::isAvailable()
{
    return available;
}

void Workbook::setAvailable(bool isAvailable)
{
    available = isAvailable;
}

bool Workbook::saveAs(const QString &fileName) const
{
    QSaveFile out(fileName);
    const auto written
        = [&out](const QByteArray &bytes) { return out.write(bytes) == bytes.size(); };
    // The stream goes between the compound file's other parts, which depend on its size only.
    CompoundFile::Parts parts;
    const auto before = [&](qint64 streamSize) {
        parts = CompoundFile::partsAround(streamSize);
        return written(parts.before);
    };
    // commit() misses a failed write of the last buffered bytes (a full disk): flush first.
    return out.open(QIODevice::WriteOnly) && XlsWriter::writeWorkbookStream(m_sheet, &out, before)
        && written(parts.after) && out.flush() && out.commit();
}

bool Workbook::open(const QString &fileName)
{
    return XlsReader::readFirstSheet(fileName, &m_usedRange);
}
