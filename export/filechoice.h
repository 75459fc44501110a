#ifndef FILECHOICE_H
#define FILECHOICE_H

#include <QObject>
#include <QString>

class QWidget;

// The main window's file dialogs: they start in the user's documents folder, then where the user
// last saved or opened a file; a save dialog proposes a name, and a name given without an
// extension gets the extension of the chosen filter.
class FileChoice final : public QObject
{
    Q_OBJECT
public:
    explicit FileChoice(QObject *parent = nullptr);

    // The folder the next dialog starts in.
    QString folder() const { return m_folder; }
    // Remembers the folder of a file the user chose.
    void remember(const QString &fileName);

    // Empty when the user cancels. `selectedFilter`, when given, picks the filter the dialog
    // starts with and receives the one chosen.
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedName,
        const QString &filters, QString *selectedFilter = nullptr);
    QString openFileName(QWidget *parent, const QString &caption, const QString &filters);

    // The first extension a filter names: "jpg" for "JPG File(*.jpg)"; empty for none.
    static QString suffixOf(const QString &filter);

private:
    QString m_folder;
};

#endif // FILECHOICE_H
