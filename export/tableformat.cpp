/*
 * Maps the table formats to their dialog filter texts and back, and tells a file's format from its
 * first bytes. saveFilters() and ofFilter() both build on filter(), so a chosen text is matched
 * against the same translation the dialog was given.
 */
#include "export/tableformat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

QString TableFormat::filter(Format format)
{
    switch (format) {
    case Format::Xlsx:
        return QCoreApplication::translate("TableFormat", "Excel Workbook (*.xlsx)");
    case Format::Csv:
        return QCoreApplication::translate("TableFormat", "CSV UTF-8 (*.csv)");
    case Format::Xls:
        break;
    }
    return QCoreApplication::translate("TableFormat", "Excel 97-2003 Workbook (*.xls)");
}

QString TableFormat::saveFilters()
{
    return QStringList {filter(Format::Xls), filter(Format::Xlsx), filter(Format::Csv)}.join(
        QStringLiteral(";;"));
}

TableFormat::Format TableFormat::ofFilter(const QString &text)
{
    // Xls is not tried because it is the result for everything unmatched, the "All supported
    // files" entry included.
    for (const Format format : {Format::Xlsx, Format::Csv}) {
        if (text == filter(format))
            return format;
    }
    return Format::Xls;
}

QString TableFormat::importFilters()
{
    return QCoreApplication::translate("TableFormat", "All supported files (*.xls *.xlsx *.csv)")
        + QStringLiteral(";;") + saveFilters();
}

TableFormat::Format TableFormat::ofFile(const QByteArray &start, const QString &fileName)
{
    // The content goes before the name: a zip file called "data.csv" is still Xlsx. An empty start
    // matches neither signature and leaves the choice to the suffix.
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Xls;
    if (start.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    return QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
        ? Format::Csv
        : Format::Xls;
}
