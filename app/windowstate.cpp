// Reads a saved window state the way QMainWindow::restoreState() does, field by field, without
// applying anything. Qt offers no such check: its own dry run executes every count it reads.
#include "app/windowstate.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QToolBar>
#include <QtEndian>

namespace {

// The markers of Qt's state format.
const int VersionMarker = 0xff;
const quint8 DockAreasMarker = 0xfd;
const quint8 FloatingTabsMarker = 0xf9;
const quint8 ToolBarsMarker = 0xfe;
const quint8 ToolBarsMarkerEx = 0xfc;
const quint8 TabMarker = 0xfa;
const quint8 SequenceMarker = 0xfc;
const quint8 WidgetMarker = 0xfb;
const int DockAreaCount = 4;
// The fewest bytes an entry of a dock area takes: marker, empty name, flags, four numbers.
const int DockEntryBytes = 1 + 4 + 1 + 4 * 4;

class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    int left() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return left() == 0; }

    bool byte(quint8 *value)
    {
        if (left() < 1)
            return false;
        *value = quint8(m_bytes.at(m_pos++));
        return true;
    }
    bool number(qint32 *value)
    {
        if (left() < 4)
            return false;
        *value = qFromBigEndian<qint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool numbers(int count)
    {
        qint32 ignored = 0;
        for (int i = 0; i < count; ++i) {
            if (!number(&ignored))
                return false;
        }
        return true;
    }
    // A QString as QDataStream writes it: its length in bytes (all ones for a null string),
    // then UTF-16 in big-endian order.
    bool string(QString *value)
    {
        qint32 length = 0;
        if (!number(&length))
            return false;
        if (length == -1) {
            *value = QString();
            return true;
        }
        if (length < 0 || length % 2 != 0 || length > left())
            return false;
        QString text(length / 2, Qt::Uninitialized);
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromBigEndian<quint16>(m_bytes.constData() + m_pos + 2 * i));
        m_pos += length;
        *value = text;
        return true;
    }

private:
    const QByteArray &m_bytes;
    int m_pos = 0;
};

class StateCheck
{
public:
    StateCheck(const QByteArray &state, const QMainWindow *window)
        : m_reader(state)
    {
        // Qt restores the tool bars that are the window's own children.
        for (const QToolBar *toolBar :
            window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            m_toolBars.append(toolBar->objectName());
        m_dockWidgets = window->findChildren<QDockWidget *>().size();
    }

    bool run(int version)
    {
        qint32 marker = 0;
        qint32 savedVersion = 0;
        if (!m_reader.number(&marker) || !m_reader.number(&savedVersion) || marker != VersionMarker
            || savedVersion != version)
            return false;
        bool dockAreas = false;
        bool toolBars = false;
        int floatingTabs = 0;
        while (!m_reader.atEnd()) {
            quint8 section = 0;
            m_reader.byte(&section);
            switch (section) {
            case DockAreasMarker:
                if (dockAreas || !readDockAreas())
                    return false;
                dockAreas = true;
                break;
            case FloatingTabsMarker:
                // A floating group of tabbed dock widgets: its rectangle, then its layout.
                if (++floatingTabs > m_dockWidgets || !m_reader.numbers(4) || !readDockLayout(1))
                    return false;
                break;
            case ToolBarsMarker:
            case ToolBarsMarkerEx:
                if (toolBars || !readToolBars(section == ToolBarsMarkerEx))
                    return false;
                toolBars = true;
                break;
            default:
                return false;
            }
        }
        // Qt always writes both sections: a state without one has been cut.
        return dockAreas && toolBars;
    }

private:
    bool readDockAreas()
    {
        qint32 areas = 0;
        if (!m_reader.number(&areas) || areas < 0 || areas > DockAreaCount)
            return false;
        QSet<qint32> seen;
        for (int i = 0; i < areas; ++i) {
            qint32 area = 0;
            if (!m_reader.number(&area) || area < 0 || area >= DockAreaCount || seen.contains(area))
                return false;
            seen.insert(area);
            if (!m_reader.numbers(2) || !readDockLayout(1))
                return false;
        }
        // The central widget's size, then the owner of each corner.
        if (!m_reader.numbers(2))
            return false;
        for (int corner = 0; corner < 4; ++corner) {
            qint32 area = 0;
            if (!m_reader.number(&area)
                || (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea
                    && area != Qt::TopDockWidgetArea && area != Qt::BottomDockWidgetArea))
                return false;
        }
        return true;
    }

    // One dock area, or one part of it split further: tabbed or in sequence, then its entries.
    bool readDockLayout(int depth)
    {
        // Each level of nesting takes a dock widget to make it.
        if (depth > m_dockWidgets + 1)
            return false;
        quint8 marker = 0;
        if (!m_reader.byte(&marker) || (marker != TabMarker && marker != SequenceMarker))
            return false;
        if (marker == TabMarker && !m_reader.numbers(1))
            return false;
        quint8 orientation = 0;
        qint32 entries = 0;
        if (!m_reader.byte(&orientation)
            || (orientation != Qt::Horizontal && orientation != Qt::Vertical)
            || !m_reader.number(&entries) || entries < 0
            || entries > m_reader.left() / DockEntryBytes)
            return false;
        for (int i = 0; i < entries; ++i) {
            quint8 kind = 0;
            if (!m_reader.byte(&kind))
                return false;
            if (kind == WidgetMarker) {
                // A dock widget, or the place of one this window lacks: name, flags, and its
                // place or floating rectangle.
                QString name;
                quint8 flags = 0;
                if (!m_reader.string(&name) || !m_reader.byte(&flags) || !m_reader.numbers(4))
                    return false;
            } else if (kind == SequenceMarker) {
                if (!m_reader.numbers(4) || !readDockLayout(depth + 1))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // Lines of tool bars, each line in one of the four areas; every tool bar named is one of
    // the window's, and none comes twice.
    bool readToolBars(bool twoGeometryNumbers)
    {
        qint32 lines = 0;
        if (!m_reader.number(&lines) || lines < 0 || lines > m_toolBars.size())
            return false;
        QStringList unplaced = m_toolBars;
        for (int line = 0; line < lines; ++line) {
            qint32 area = 0;
            qint32 toolBars = 0;
            if (!m_reader.number(&area) || area < 0 || area >= DockAreaCount
                || !m_reader.number(&toolBars) || toolBars < 0 || toolBars > unplaced.size())
                return false;
            for (int i = 0; i < toolBars; ++i) {
                QString name;
                quint8 shown = 0;
                if (!m_reader.string(&name) || !unplaced.removeOne(name) || !m_reader.byte(&shown)
                    || !m_reader.numbers(2))
                    return false;
                if (!twoGeometryNumbers) {
                    if (!m_reader.numbers(1))
                        return false;
                    continue;
                }
                qint32 geometry0 = 0;
                qint32 geometry1 = 0;
                if (!m_reader.number(&geometry0) || !m_reader.number(&geometry1)
                    || !floatingRectFits(quint32(geometry0), quint32(geometry1)))
                    return false;
            }
        }
        return true;
    }

    // A floating tool bar's rectangle, packed as Qt packs it: the lowest bit says floating, then
    // x and the width in the first number, y and the height in the second, x and y offset by
    // 0x7fff. Qt sizes the tool bar's window to it unchecked, so a rectangle larger than the
    // screens asks for an image of gigabytes; one outside them puts the tool bar out of reach.
    static bool floatingRectFits(quint32 geometry0, quint32 geometry1)
    {
        if (!(geometry0 & 1))
            return true;
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        const QRect rect(int((geometry0 >> 1) & 0xffff) - 0x7fff, int(geometry1 & 0xffff) - 0x7fff,
            int((geometry0 >> 17) & 0xffff), int((geometry1 >> 16) & 0xffff));
        const QRect screens = screen->availableVirtualGeometry();
        return rect.width() <= screens.width() && rect.height() <= screens.height()
            && rect.intersects(screens);
    }

    Reader m_reader;
    QStringList m_toolBars;
    int m_dockWidgets = 0;
};

} // namespace

namespace WindowState {

bool fits(const QByteArray &state, const QMainWindow *window, int version)
{
    return StateCheck(state, window).run(version);
}

bool restore(QMainWindow *window, const QByteArray &state, int version)
{
    return fits(state, window, version) && window->restoreState(state, version);
}

} // namespace WindowState
