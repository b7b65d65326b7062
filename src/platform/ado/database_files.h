// The embedded database's files as a connection opened them: the database file and its
// write-ahead journal, known by device and inode. A copy moved over the database's path (a
// restore), the path made a folder or a file of garbage, or the journal removed, leave the
// connection writing into files that nobody will read again: it must notice before it reports a
// write done.
#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ado
{

// A file as the system knows it, whatever its path.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file at `path`; nothing when there is none (missing, a folder …).
std::optional<FileIdentity> regularFileAt(const QString& path);

class OpenedFiles
{
  public:
    // Takes note of the database file and of its journal as they stand now.
    void remember(const QString& databaseFile);
    void forget();
    // Nothing while the paths hold the files taken note of (a stat of each); else which file
    // changed and how, in English, for the error log.
    std::optional<QString> changed() const;

  private:
    QString database_;
    std::optional<FileIdentity> databaseId_;
    std::optional<FileIdentity> journalId_;
};

// The embedded databases whose files were found changed under a connection during this run
// (absolute paths of their files): nothing more is written to them, nor are they opened again,
// until the program starts again.
QSet<QString>& changedDatabaseFiles();

} // namespace ado
