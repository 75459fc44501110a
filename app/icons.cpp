/*
 * Turns picture files into images and icons, using pixels built into the program when the name
 * matches a table entry and decoding the file otherwise. images() makes that choice and
 * fromFiles() gathers the results into one icon. IconStyle builds the extension button's icons
 * through it on first use and keeps them.
 */
#include "app/icons.h"

#include "app/prerenderedimages.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

namespace {
// The images written into the program for `fileName`, in the file's order; none when it was not.
QList<QImage> prerendered(const QString &fileName)
{
    QList<QImage> images;
    for (const PrerenderedImage *entry = prerenderedImages; entry->name; ++entry) {
        if (fileName != QLatin1String(entry->name))
            continue;
        // The image is built on the entry's pixels without copying them, so the table must outlive
        // it.
        QImage image(entry->bits, entry->width, entry->height, entry->bytesPerLine,
            QImage::Format(entry->format));
        // Pixels of an indexed format are only positions in this colour table, so they have no
        // colours until it is set.
        if (entry->colorCount > 0)
            image.setColorTable(QVector<QRgb>(entry->colors, entry->colors + entry->colorCount));
        images.append(image);
    }
    return images;
}

QList<QImage> decoded(const QString &fileName)
{
    QList<QImage> images;
    // The suffix alone names the format, in lower case so that "a.ICO" gives "ico". With detection
    // turned off below, the reader does not probe the content for other formats.
    QImageReader reader(fileName, QFileInfo(fileName).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    do {
        const QImage image = reader.read();
        // A failed read ends the list but keeps the images decoded before it.
        if (image.isNull())
            break;
        images.append(image);
    } while (reader.jumpToNextImage());
    return images;
}
} // namespace

namespace Icons {

QList<QImage> images(const QString &fileName)
{
    const QList<QImage> images = prerendered(fileName);
    return images.isEmpty() ? decoded(fileName) : images;
}

QIcon fromFiles(const QStringList &fileNames)
{
    QIcon icon;
    for (const QString &fileName : fileNames) {
        for (const QImage &image : images(fileName))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon fromFile(const QString &fileName)
{
    return fromFiles({fileName});
}

} // namespace Icons

QIcon IconStyle::standardIcon(
    StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    // Qt's own pictures of the button; should a Qt lack them, its style's icon stands.
    const QString images = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
    // Stays null for every standard icon but the two extension buttons, which sends the call on to
    // the base style. Otherwise it points at the member that caches the icon; those are mutable
    // because this method is const.
    QIcon *icon = nullptr;
    QStringList files;
    if (standardIcon == SP_ToolBarVerticalExtensionButton) {
        icon = &m_vertical;
        for (int size : {5, 10, 20})
            files << images + QStringLiteral("toolbar-ext-v-%1.png").arg(size);
    } else if (standardIcon == SP_ToolBarHorizontalExtensionButton) {
        // The option describes the button being drawn, so its direction comes before the widget's,
        // and the application's is the last resort.
        const Qt::LayoutDirection direction = option ? option->direction
            : widget                                 ? widget->layoutDirection()
                                                     : QGuiApplication::layoutDirection();
        // Size 16 gives "toolbar-ext-h-rtl-16.png" from right to left and "toolbar-ext-h-16.png"
        // otherwise. Each direction has its own cache, so one never shows the other's arrow.
        const QString name = direction == Qt::RightToLeft
            ? QStringLiteral("toolbar-ext-h-rtl-%1.png")
            : QStringLiteral("toolbar-ext-h-%1.png");
        icon = direction == Qt::RightToLeft ? &m_horizontalRightToLeft : &m_horizontal;
        for (int size : {8, 16, 32})
            files << images + name.arg(size);
    }
    // Built once and then reused. If no picture could be read the cache stays null, the base style
    // answers, and the next call tries again.
    if (icon && icon->isNull())
        *icon = Icons::fromFiles(files);
    if (icon && !icon->isNull())
        return *icon;
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
