// The window's icons at start-up: every action keeps its picture, the pictures decoded at build
// time are those the files hold, and building and painting the window loads no image-format
// plugin.
#include "app/icons.h"
#include "app/prerenderedimages.h"
#include "app/widget.h"
#include "tests/support/windowtest.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QToolBar>
#include <QtTest>

namespace {
// The image-format plugins this process has loaded, by file name.
QStringList loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A placeholder entry makes the comparison with an empty list fail where the file cannot be
    // read, instead of passing as if no plugin were loaded.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("no /proc/self/maps")};
    QStringList plugins;
    // Captures the last path component, so a line ending in /imageformats/libqico.so yields
    // libqico.so.
    const QRegularExpression plugin(QStringLiteral("/imageformats/([^/\\s]+)$"));
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = plugin.match(QString::fromLocal8Bit(line));
        // A library is mapped in several segments, each with its own line, so its name turns up
        // repeatedly.
        if (match.hasMatch() && !plugins.contains(match.captured(1)))
            plugins << match.captured(1);
    }
    return plugins;
}
} // namespace

class StartupIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Has to stay the first test: slots run in the order of declaration, and a plugin loaded by a
    // later test's image reading would stay mapped in the process.
    void noPluginProbedAtStartUp();
    void prerenderedAsTheFilesRead_data();
    void prerenderedAsTheFilesRead();
    void actionsKeepTheirPictures_data();
    void actionsKeepTheirPictures();
    void extensionButtonHasItsPicture();
};

void StartupIconsTest::initTestCase()
{
    // The window's pictures, also for a test run alone.
    Q_INIT_RESOURCE(widget);
    // Set before any window or tool bar is built; the application takes ownership of the style.
    // extensionButtonHasItsPicture reaches it through the tool bar's style().
    QApplication::setStyle(new IconStyle);
}

void StartupIconsTest::noPluginProbedAtStartUp()
{
    // The first test of this process: nothing has read an image before.
    QCOMPARE(loadedImagePlugins(), QStringList());
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Renders the whole window once more into a pixmap, so icons are drawn even if showing it
    // painted only part of it.
    window.grab();
    QCOMPARE(loadedImagePlugins(), QStringList());
    // A window that had simply lost its icon would load no plugin either, so the icon is checked
    // to hold a picture.
    QVERIFY(!window.windowIcon().availableSizes().isEmpty());
}

void StartupIconsTest::prerenderedAsTheFilesRead_data()
{
    QTest::addColumn<QString>("file");
    QStringList files;
    // The table ends at an entry without a name. A name may occur in more than one entry, but each
    // file gets a single row.
    for (const PrerenderedImage *entry = prerenderedImages; entry->name; ++entry) {
        if (!files.contains(QLatin1String(entry->name)))
            files << QLatin1String(entry->name);
    }
    // Every picture of the window, and the extension button's, which Qt ships as PNGs.
    for (const QString &name : QDir(QStringLiteral(":/image")).entryList())
        QVERIFY2(files.contains(QStringLiteral(":/image/") + name), qPrintable(name));
    QVERIFY(files.contains(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-16.png")));
    // Rows are added only after the checks above, which leave the function if a picture is missing
    // from the table.
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void StartupIconsTest::prerenderedAsTheFilesRead()
{
    QFETCH(QString, file);
    QList<QImage> read;
    QImageReader reader(file);
    // Collects every image of the file in order, since an icon file can hold several sizes.
    // Reading comes before jumping so that the first image is included; a format with one image
    // ends the loop after it.
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        read.append(image);
    } while (reader.jumpToNextImage());
    const QList<QImage> packed = Icons::images(file);
    // Compared before the loop so that an index valid for one list is valid for the other.
    QCOMPARE(packed.size(), read.size());
    for (int i = 0; i < packed.size(); ++i) {
        // Checked separately so that a differing pixel format is reported as such and not just as
        // unequal images.
        QCOMPARE(packed.at(i).format(), read.at(i).format());
        QCOMPARE(packed.at(i), read.at(i));
    }
}

void StartupIconsTest::actionsKeepTheirPictures_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    // Rows are tagged by action, not by file, because actionClearMsg and actionItemDelete share
    // delete.png.
    const char *const icons[][2]
        = {{"actionConnect", "connect.png"}, {"actionDisconnect", "disconnect.png"},
            {"actionOption", "options.png"}, {"actionClose", "exit.png"},
            {"actionStart", "play.png"}, {"actionStop", "stop.png"}, {"actionManual", "help.png"},
            {"actionClearMsg", "delete.png"}, {"actionItemNew", "new.png"},
            {"actionItemDelete", "delete.png"}, {"actionItemRename", "rename.png"},
            {"actionItemSetToActive", "active.png"}, {"actionItemDownload", "pcdownload.png"},
            {"actionExport", "export.png"}, {"actionImport", "import.png"}};
    for (const auto &icon : icons)
        QTest::newRow(icon[0]) << QString::fromLatin1(icon[0]) << QString::fromLatin1(icon[1]);
}

void StartupIconsTest::actionsKeepTheirPictures()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    Widget window;
    const QIcon icon = WindowTest::find<QAction>(&window, qPrintable(action))->icon();
    QVERIFY(!icon.isNull());
    // Scales the file as the icon is expected to, smoothly to 16x16. Both sides are converted to
    // one format so that the comparison depends on pixels, not on how a pixmap stores them.
    const QImage expected = QImage(QStringLiteral(":/image/") + file)
                                .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage shown
        = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown, expected);
}

void StartupIconsTest::extensionButtonHasItsPicture()
{
    // Covers four cases, two directions by two buttons, as the picture may depend on both.
    for (auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QToolBar bar;
        bar.setLayoutDirection(direction);
        for (auto button : {QStyle::SP_ToolBarHorizontalExtensionButton,
                 QStyle::SP_ToolBarVerticalExtensionButton}) {
            // No style option is given, so the bar is passed for the style to take the layout
            // direction from.
            const QIcon icon = bar.style()->standardIcon(button, nullptr, &bar);
            QVERIFY(!icon.isNull());
            // An icon can be non-null and still offer no picture, so its sizes are checked as
            // well.
            QVERIFY(!icon.availableSizes().isEmpty());
        }
    }
}

QTEST_MAIN(StartupIconsTest)
#include "tst_startupicons.moc"
