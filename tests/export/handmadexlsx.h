/*
 * Builds complete .xlsx packages in memory from fixed XML parts and a worksheet part supplied by
 * the caller. A call with bare rows wraps them in a worksheet element and passes them to the
 * workbook builder, which adds the relationships, shared strings, styles and a hidden sheet and
 * has everything zipped. The parts refer to each other by path, relationship id and index, so a
 * change to one usually needs a matching change in another. Caller XML is pasted in unescaped,
 * which lets a test supply broken markup as well as valid cells.
 */
#ifndef HANDMADEXLSX_H
#define HANDMADEXLSX_H

// Small .xlsx files made by hand, zipped with QuaZip: what other programs put into a workbook,
// and damage.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

namespace HandmadeXlsx {

// A zip file of the given entries, deflated.
inline QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    // An empty array is the only sign of failure, here and in the loop below, and the workbook
    // builders pass it on unchanged.
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const auto &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first))
            || file.write(entry.second) != entry.second.size())
            return QByteArray();
        // A zip takes one open entry at a time, so each is finished before the next begins.
        file.close();
    }
    // Closing writes the central directory at the end of the archive; until then the bytes are no
    // readable zip.
    zip.close();
    return bytes;
}

inline const QByteArray Relationships = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// Targets come in both forms: rId1 is relative to xl/, rId2 absolute from the package root, so
// both must resolve into xl/worksheets/.
inline const QByteArray BookRelationships = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";

// A handmade workbook: the first sheet hidden, the second the worksheet part `sheet`; two shared
// strings (the second a rich text with a phonetic guide) and a date style (s="1").
inline QByteArray bookWithSheet(
    const QByteArray &sheet, const QByteArray &workbookPr = QByteArray())
{
    const QByteArray book = R"(<?xml version="1.0"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        + workbookPr + R"(<sheets><sheet name="Hidden" sheetId="1" state="hidden" r:id="rId1"/>
<sheet name="Readings" sheetId="2" r:id="rId2"/></sheets></workbook>)";
    // The count is far above the two strings present, so it cannot serve as a size. Index 1 reads
    // as the two runs joined, "μm", without the phonetic "x".
    const QByteArray strings = R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2147483647">
<si><t>No.</t></si><si><r><t>&#956;</t></r><r><t xml:space="preserve">m</t></r><rPh sb="0" eb="1"><t>x</t></rPh></si></sst>)";
    // A cell's s attribute is a position in cellXfs: s="1" leads to the custom format 164, s="2"
    // to the built-in date format 14, which needs no numFmt.
    const QByteArray styles = R"(<?xml version="1.0"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd hh:mm:ss"/></numFmts>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    // The 99 shows up in a result only if the hidden sheet was read.
    const QByteArray hidden
        = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>99</v></c></row></sheetData></worksheet>)";
    return zipOf(
        {{QStringLiteral("_rels/.rels"), Relationships}, {QStringLiteral("xl/workbook.xml"), book},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), BookRelationships},
            {QStringLiteral("xl/sharedStrings.xml"), strings},
            {QStringLiteral("xl/styles.xml"), styles},
            {QStringLiteral("xl/worksheets/sheet1.xml"), hidden},
            {QStringLiteral("xl/worksheets/sheet2.xml"), sheet}});
}

// The same with `sheetData` inside a worksheet part.
inline QByteArray book(const QByteArray &sheetData, const QByteArray &workbookPr = QByteArray())
{
    return bookWithSheet(
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
            + sheetData + "</sheetData></worksheet>",
        workbookPr);
}

} // namespace HandmadeXlsx

#endif // HANDMADEXLSX_H
