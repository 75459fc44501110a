// Which plugin files the program may load: planted files, links and folders that others can
// write are refused with a message; a missing Lib folder is no reason to look elsewhere.
#include "device/pluginfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const uint OtherId = 54321;

bool writeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("plugin\n") == 7;
}
} // namespace

class PluginFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void foldersInOrder_data();
    void foldersInOrder();
    void plantedEntries_data();
    void plantedEntries();
    void missingFolderYieldsNothing();
};

void PluginFoldersTest::foldersInOrder_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Lib, then the installed folder")
        << "../lib/t3861/plugins" << QStringList {"/opt/x/bin/Lib", "/opt/x/lib/t3861/plugins"};
    QTest::newRow("no installed folder") << "" << QStringList {"/opt/x/bin/Lib"};
    QTest::newRow("the installed folder is Lib") << "Lib" << QStringList {"/opt/x/bin/Lib"};
}

void PluginFoldersTest::foldersInOrder()
{
    QFETCH(QString, installed);
    QFETCH(QStringList, expected);
    QCOMPARE(PluginFolders::folders(QStringLiteral("/opt/x/bin"), installed), expected);
}

void PluginFoldersTest::plantedEntries_data()
{
    // Entries planted in the folder, as "<kind>:<name>": "file", "groupw" (writable by a group
    // the owner does not own alone), "worldw", "link" (to a file outside), "other" (another
    // user's file). A "folder:<mode>" entry sets the folder's permission bits (octal).
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("refusedNames"); // a name that must be in a message each
    QTest::addColumn<bool>("needsRoot");

    QTest::newRow("plugins sorted by name ignoring case")
        << QStringList {"file:b.so", "file:A.DLL", "file:notes.txt", "file:c.so.txt"}
        << QStringList {"A.DLL", "b.so"} << QStringList() << false;
    QTest::newRow("a link is not followed")
        << QStringList {"link:Plugin.DLL", "file:real.so"} << QStringList {"real.so"}
        << QStringList {"Plugin.DLL"} << false;
    QTest::newRow("a file every user can write")
        << QStringList {"worldw:a-helper.so", "file:gauge.so"} << QStringList {"gauge.so"}
        << QStringList {"a-helper.so"} << false;
    QTest::newRow("a file a shared group can write")
        << QStringList {"groupw:a-helper.so", "file:gauge.so"} << QStringList {"gauge.so"}
        << QStringList {"a-helper.so"} << true;
    QTest::newRow("another user's file")
        << QStringList {"other:a-helper.so", "file:gauge.so"} << QStringList {"gauge.so"}
        << QStringList {"a-helper.so"} << true;
    QTest::newRow("a folder every user can write")
        << QStringList {"folder:777", "file:gauge.so"} << QStringList() << QStringList {"plugins"}
        << false;
    QTest::newRow("a shared folder with the sticky bit")
        << QStringList {"folder:1777", "file:gauge.so"} << QStringList() << QStringList {"plugins"}
        << false;
}

void PluginFoldersTest::plantedEntries()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, refusedNames);
    QFETCH(bool, needsRoot);
    if (needsRoot && geteuid() != 0)
        QSKIP("only root can give a file to another user or group");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("plugins"));
    QVERIFY(QDir().mkdir(folder));
    const QString outside = dir.filePath(QStringLiteral("outside.so"));
    QVERIFY(writeFile(outside));
    QString folderMode;
    for (const QString &entry : entries) {
        const QString kind = entry.section(QLatin1Char(':'), 0, 0);
        const QString path = folder + QLatin1Char('/') + entry.section(QLatin1Char(':'), 1);
        const QByteArray native = QFile::encodeName(path);
        if (kind == QLatin1String("folder")) {
            folderMode = entry.section(QLatin1Char(':'), 1);
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(outside, path));
        } else {
            QVERIFY(writeFile(path));
            QVERIFY(QFile::setPermissions(path,
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                    | QFile::ReadOther));
            if (kind == QLatin1String("worldw"))
                QVERIFY(::chmod(native.constData(), 0757) == 0);
            if (kind == QLatin1String("groupw")) {
                QVERIFY(::chmod(native.constData(), 0775) == 0);
                QVERIFY(::chown(native.constData(), uid_t(-1), gid_t(OtherId)) == 0);
            }
            if (kind == QLatin1String("other"))
                QVERIFY(::chown(native.constData(), uid_t(OtherId), gid_t(-1)) == 0);
        }
    }
    if (!folderMode.isEmpty())
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), folderMode.toUInt(nullptr, 8)) == 0);

    const PluginFolders::Scan scan = PluginFolders::scan(folder, geteuid());
    QStringList names;
    for (const QString &file : scan.files) {
        QVERIFY(QFileInfo(file).isAbsolute());
        names << QFileInfo(file).fileName();
    }
    QCOMPARE(names, accepted);
    QCOMPARE(scan.refused.size(), refusedNames.size());
    for (int i = 0; i < refusedNames.size(); ++i)
        QVERIFY2(scan.refused.at(i).contains(refusedNames.at(i)), qPrintable(scan.refused.at(i)));
}

void PluginFoldersTest::missingFolderYieldsNothing()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("beside.so"))));
    const PluginFolders::Scan scan
        = PluginFolders::scan(dir.filePath(QStringLiteral("Lib")), geteuid());
    QVERIFY(scan.files.isEmpty());
    QVERIFY(scan.refused.isEmpty());
}

QTEST_GUILESS_MAIN(PluginFoldersTest)
#include "tst_pluginfolders.moc"
