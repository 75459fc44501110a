// Where options.xml is kept: beside a portable copy of the program, per user for an installed
// program or a folder the user cannot write.
#include "app/settingslocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Builds a throwaway program tree for each row and compares the path that SettingsLocation::path()
// returns with the expected one. The rows vary two facts on disk: whether an installation's plugin
// folder exists next to bin, and whether bin can be written.
class SettingsLocationTest : public QObject
{
    Q_OBJECT

private slots:
    void path_data();
    void path();
};

void SettingsLocationTest::path_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("perUser");

    QTest::newRow("portable copy in a writable folder") << false << false << false;
    QTest::newRow("installed program in a writable folder") << true << false << true;
    QTest::newRow("portable copy in a read-only folder") << false << true << true;
}

void SettingsLocationTest::path()
{
    QFETCH(bool, installed);
    QFETCH(bool, readOnly);
    QFETCH(bool, perUser);

    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // The call below names this folder relative to bin, as ../lib/t3861/plugins; its presence is
    // all that marks the tree as installed.
    if (installed)
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("lib/t3861/plugins"))));
    if (readOnly) {
        QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        // Permission bits do not bind every user, root for example, so the row is skipped where
        // bin stays writable.
        if (QFileInfo(bin).isWritable())
            QSKIP("this user writes to read-only folders");
    }
    const QString config = prefix.filePath(QStringLiteral("config/t3861"));
    const QString expected = (perUser ? config : bin) + QStringLiteral("/options.xml");
    QCOMPARE(SettingsLocation::path(bin, QStringLiteral("../lib/t3861/plugins"), config), expected);
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "tst_settingslocation.moc"
