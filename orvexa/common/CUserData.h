#pragma once
// The login entries a plug-in remembers for one client: at most 10, the most recent first,
// keys compared without regard to letter case, kept between sessions in a user-data file of
// lines of 66 hex digits, each line scrambled under a key of its own (clsEncryption):
//   2 digits the line's key (1 to 254), 64 digits the 32 scrambled characters of the entry
//   text (key, character 1, the values joined by character 1), padded with character 0.
// A line of another length is read as plain entry text.
//
// The folder of the file is not created: without it the list starts empty and Save does
// nothing. The file is replaced as a whole, so a failed save leaves the old one; a new file is
// its owner's alone. An entry
// whose text does not fit the 32 characters of a line is left out of the file (only that one:
// a cut entry would come back as a wrong user identification).

#include "CUserDataItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class CUserData {
public:
    // Field names get the positions 1, 2, 3 ... in order; the file is read at once.
    void Initialize(const QString& vstrFilename, const QStringList& avntIndex);
    // Adds or refreshes the entry whose key is the first value and puts it first; the 11th
    // entry goes. Raises AppError 91 before Initialize and 9 without values. Does not save.
    std::shared_ptr<CUserDataItem> Add(const QStringList& avntIndex);
    // The first entry whose key matches the pattern (* ? # [..] [!..], case significant).
    std::shared_ptr<CUserDataItem> Search(const QString& vstrKey) const;
    // "" when saved (or when its folder is not there), else why not, naming the file.
    QString Save() const;
    qint32 Count() const { return qint32(m_items.size()); }
    // By position from 1 (AppError 9 outside) or by key (AppError 5 when unknown).
    std::shared_ptr<CUserDataItem> Item(qint32 position) const;
    std::shared_ptr<CUserDataItem> Item(const QString& key) const;
    const QList<std::shared_ptr<CUserDataItem>>& NewEnum() const { return m_items; }

    static constexpr int LineLimit = 10;
    static constexpr int BlockLength = 32;

private:
    void Load();
    // False when the key repeats an earlier one (reading stops there).
    bool AddLine(const QString& line);
    qsizetype find(const QString& key) const;

    QList<std::shared_ptr<CUserDataItem>> m_items;
    std::shared_ptr<UserDataIndexes> m_indexes;
    QString m_path;
    bool m_initialized = false;
};
