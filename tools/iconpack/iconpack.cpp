// Decodes the window's pictures at build time into a C++ source of raw images, so that the
// program's start-up neither decodes PNG and ICO files nor makes Qt look through its
// image-format plugins (a scan of the plugin folder, and the ICO plugin loaded with its
// library) before the first paint. Each file is read as Icons::fromFiles reads it at run time:
// by the format its name says, every image it holds.
//   iconpack <output.cpp> <resource name>=<file> ...
// A file that cannot be read fails the build, except those of Qt's own resources
// (":/qt-project.org/..."), which the program then reads at run time as before.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextStream>
#include <cstdio>

namespace {
QList<QImage> readAll(const QString &fileName)
{
    QList<QImage> images;
    QImageReader reader(fileName, QFileInfo(fileName).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        images.append(image);
    } while (reader.jumpToNextImage());
    return images;
}

void writeBytes(QTextStream &out, const uchar *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        out << (i % 24 == 0 ? "\n    " : "") << uint(bytes[i]) << ',';
}
} // namespace

int main(int argc, char *argv[])
{
    // Qt's own pictures live in the widgets library's resources.
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: iconpack <output.cpp> <resource name>=<file> ...\n");
        return 2;
    }
    QString data;
    QString table;
    QTextStream out(&data);
    QTextStream entries(&table);
    int count = 0;
    for (const QString &argument : arguments.mid(2)) {
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        const QString file = argument.section(QLatin1Char('='), 1);
        const QList<QImage> images = readAll(file);
        if (images.isEmpty()) {
            if (name.startsWith(QLatin1String(":/qt-project.org/")))
                continue;
            std::fprintf(stderr, "iconpack: cannot read %s\n", qPrintable(file));
            return 1;
        }
        for (const QImage &image : images) {
            out << "const uchar bits" << count << "[] = {";
            writeBytes(out, image.constBits(), image.sizeInBytes());
            out << "\n};\n";
            QString colors = QStringLiteral("nullptr");
            if (!image.colorTable().isEmpty()) {
                colors = QStringLiteral("colors%1").arg(count);
                out << "const QRgb " << colors << "[] = {";
                for (const QRgb rgb : image.colorTable())
                    out << "0x" << QString::number(rgb, 16) << "u,";
                out << "};\n";
            }
            entries << "    {\"" << name << "\", " << image.width() << ", " << image.height()
                    << ", " << image.bytesPerLine() << ", " << int(image.format()) << ", bits"
                    << count << ", " << colors << ", " << image.colorTable().size() << "},\n";
            ++count;
        }
    }
    QFile output(arguments.at(1));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "iconpack: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QTextStream source(&output);
    source << "// Written by tools/iconpack at build time.\n"
           << "#include \"app/prerenderedimages.h\"\n\nnamespace {\n"
           << data << "} // namespace\n\nconst PrerenderedImage prerenderedImages[] = {\n"
           << table << "    {nullptr, 0, 0, 0, 0, nullptr, nullptr, 0}};\n";
    source.flush();
    return output.error() == QFileDevice::NoError ? 0 : 1;
}
