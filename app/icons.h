#ifndef ICONS_H
#define ICONS_H

#include <QIcon>
#include <QImage>
#include <QList>
#include <QProxyStyle>
#include <QString>
#include <QStringList>

// The program's pictures, decoded by the format their file name names. Loading a QIcon from a
// file asks every installed image-format plugin whether it can read it, which loads all of
// them (TIFF, WebP, SVG, ...) at start-up although the pictures are PNGs and one ICO. The
// window's own pictures and the extension button's are decoded at build time already
// (tools/iconpack): the start-up reads no image file at all.
namespace Icons {

// Every image of the file, as QImageReader reads it by the format its name says: those decoded
// at build time when the file is one of them, else read now.
QList<QImage> images(const QString &fileName);
// Every image of the files (an ICO holds several sizes); an empty icon when none can be read.
QIcon fromFiles(const QStringList &fileNames);
QIcon fromFile(const QString &fileName);

} // namespace Icons

// The application's style with the one standard icon the window needs at start-up, the tool
// bars' extension button, loaded the same way.
class IconStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;

private:
    mutable QIcon m_horizontal;
    mutable QIcon m_horizontalRightToLeft;
    mutable QIcon m_vertical;
};

#endif // ICONS_H
