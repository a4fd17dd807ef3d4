#pragma once
// The note of a running backup or restore, beside the file the database's name leads to: the
// database it belongs to (its name as the folder lists it), the set it writes and the working
// files it makes, each named before it is made; a restore's also the fingerprint of the
// database it replaces, and later, each before its step, that of the restored file and that
// the restore was told done. A kill, or a step that could not remove what it made, leaves it;
// the next run acts on it only while the disk still shows what it recorded. A working file is
// named by its name alone: it lies in the note's folder, whatever path leads there next time (a
// stick mounted under another folder, a folder reached through a link). A set in another folder
// keeps its whole path. Names are percent-encoded, so that no name can make a line of its own,
// and the note's lines end with their digest, each later line with the digest of all before
// it: a note changed by hand is not trusted, and a later line a cut left short is not there.
//
// A later line lies in a file of its own beside the note ("<note>.EARLIER", the database it
// replaces, written before the safety copy has its name; "<note>.NEW"; "<note>.DONE"), made
// new and never renamed or written again: a disk whose driver cannot write a file renamed since
// it was made (FAT through FUSE) keeps it as written, and a cut leaves it whole, or short and
// not matching its digest, which counts as never written.
//
// An object of the class is the note of the step running now, held (locked) while it runs: a
// later step finishes only notes that no living step holds.

#include "DiskNames.h"

#include <QByteArray>
#include <QList>

#include <utility>

class RestoreNote {
public:
    using Fingerprint = DiskNames::Fingerprint;

    // What a note holds.
    struct Content {
        QByteArray database;                           // its name ("" in an earlier note)
        QByteArray set;                                // the set a backup writes ("" for none)
        QList<std::pair<QByteArray, QByteArray>> made; // kind ("SNP", "TMP", "OLD"), name
        Fingerprint earlier;                           // a restore's: the database it replaces
        Fingerprint restored;                          // the file it puts there, once known
        bool done = false;                             // the restore is told done
        int version = 3;                               // 1: every name a whole path; 2: no record
        // A name of the note's (the note or a later line's file) the disk lists and cannot
        // read, and why; what it records is not known.
        QByteArray unreadable;
        int unreadableError = 0;
    };
    enum class Kind {
        NotANote,  // no note of ours (a file of the user's under the name, a FIFO)
        Untrusted, // ours, but cut short or changed
        Whole,
        Unreadable, // listed, and the disk cannot read it or one of its later lines
    };

    RestoreNote() = default;
    ~RestoreNote() { release(); }
    RestoreNote(const RestoreNote&) = delete;
    RestoreNote& operator=(const RestoreNote&) = delete;
    RestoreNote& operator=(RestoreNote&& other) noexcept;

    // Writes the note of a running step beside the file the database's name leads to (real),
    // under the first of its names the disk holds nothing under: whole or not there. Empty
    // (errno set where known) when none could be made.
    static RestoreNote write(const QByteArray& real, const Content& content);
    // Reads a note from its descriptor, with its later lines.
    static Kind read(int fd, const QByteArray& name, Content& content);
    // The bytes of a note, and what bytes say (without the later lines' files).
    static QByteArray bytesOf(const Content& content);
    static Kind parse(const QByteArray& bytes, Content& content);
    // Removes a note with its later lines, in the order removalOrder() gives.
    static void removeAt(const QByteArray& name);
    static QList<QByteArray> removalOrder(const QByteArray& name);
    // Removes the line of a note a cut left without its note beside the file real.
    static void removeLinesLeftAlone(const QByteArray& real);

    bool isEmpty() const { return m_name.isEmpty(); }
    const QByteArray& name() const { return m_name; }
    // Adds a line to the note ("NEW <fingerprint>", "DONE"), on the disk before the step it
    // records: 0 or errno. A line that could not be written whole is removed again where the
    // disk still answers (*rcertain false where it may be on the disk after all).
    int add(const QByteArray& kind, const QByteArray& line, bool* rcertain = nullptr);
    // The note's files, in the order of their removal.
    QList<QByteArray> files() const;
    // The step is over: the note stays for the next run, which finishes what it names.
    void release();
    // Nothing of the step is left.
    void remove();

    // The fingerprint of the regular file under a name (the name not followed), taken the way
    // like was (whole, or sampled: DiskNames::sampleOf()): 0, or errno of a file that is there
    // and cannot be read (ENOENT gives none and 0).
    static int fingerprintOf(const QByteArray& path, Fingerprint& out,
                             const Fingerprint& like = Fingerprint());

    // The names a working file of one kind takes beside a file, its whole name kept so that
    // two databases of one folder ("Firma.mdb", "Firma.alt") never share one ("x.db" ->
    // "x.db.TMP", then "x.db.2.TMP" ... "x.db.9.TMP" where the disk holds something else).
    static QList<QByteArray> workingNamesOf(const QByteArray& file, const char* suffix);
    // The names an earlier version gave them: the file's name without its last three
    // characters first ("x.db" -> "x.TMP"), a name two databases of one folder share.
    static QList<QByteArray> earlierWorkingNamesOf(const QByteArray& file, const char* suffix);
    static QByteArray sideOf(const QByteArray& real, const char* suffix);
    // The first of them under which the disk finds nothing, "" when every one is taken.
    static QByteArray freeWorkingName(const QByteArray& file, const char* suffix);
    // The database's own name as its folder lists it, for the note.
    static QByteArray listedNameOf(const QByteArray& real);
    // Gives a file made beside the database the database's group and permission bits, so that
    // whoever may use the database may use it (a disk that keeps no owners or modes keeps none).
    static void shareLikeTheDatabase(int fd, const QByteArray& real);

private:
    RestoreNote(QByteArray name, int fd, QByteArray bytes, QByteArray real)
        : m_name(std::move(name)), m_fd(fd), m_bytes(std::move(bytes)), m_real(std::move(real)) {}

    QByteArray m_name;
    int m_fd = -1;
    QByteArray m_bytes;
    QByteArray m_real;
};
