#pragma once
// The keys and values of one hive in memory, with the text form of the hive file.
//
// Key paths are backslash-separated ("Software\vandel\Quillora\9.0\Options") and compared
// without regard to letter case; a key keeps the spelling it was created with. Sub-keys are
// listed in case-insensitive alphabetical order, values in the order they were created.
//
// File form (UTF-8, in the style of a registry export):
//   [Software\vandel\Quillora\9.0\Options]
//   "Language"=dword:00000007
//   "AutobackupPath"="/home/anna/backup/q.bak"
//   @="unnamed value"
//   "Broken"=hex(2):41,00
// Lines starting with ';' are comments. Inside quotes, '\\' and '"' are escaped with a
// backslash, and control characters as \n, \r, \t or \xHH. A text value whose bytes are not
// UTF-8 text with exactly one terminating zero byte is written as hex(1):...

#include "RegistryValue.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <map>
#include <utility>
#include <vector>

class HiveData {
public:
    // A key: its own name as created ("" for the hive's root) and its values. Keys form a
    // tree, so a deep key costs its depth once, not once per ancestor.
    struct Key {
        QString name;
        QList<RegistryValue> values;
        int parent = -1;                 // index of the parent key; -1 for the root
        std::map<QString, int> children; // case-folded name -> index of the sub-key
    };

    HiveData();

    // Removes empty components ("a\\b\" -> "a\b"). Returns false for a path that cannot name
    // a key: a component longer than 255 characters or holding control characters.
    static bool normalizePath(const QString& path, QString& normalized);
    static QString joinPath(const QString& parent, const QString& child);

    bool hasKey(const QString& path) const { return find(path) >= 0; }
    const Key* key(const QString& path) const;
    // The full path of a key of this hive, as created ("" for the root).
    QString keyPath(const Key& key) const;
    // Creates the key and any missing parents; false when it existed already.
    bool createKey(const QString& path);
    // Direct sub-keys of path (their last component), sorted without regard to case.
    QStringList subKeyNames(const QString& path) const;
    bool hasSubKeys(const QString& path) const;
    // Removes one key and its values; the caller checks for sub-keys first.
    bool removeKey(const QString& path);

    const RegistryValue* value(const QString& path, const QString& name) const;
    // Sets a value of an existing key; a value of the same name (in any case) keeps its
    // name's spelling and its place. False when the key is missing.
    bool setValue(const QString& path, const RegistryValue& value);
    bool removeValue(const QString& path, const QString& name);

    // All keys in file order: each key before its sub-keys, siblings without regard to case.
    QList<const Key*> keys() const;

    // The hive file's text; with a key path, only that key and the keys below it.
    QByteArray toText(const QString& subtree = QString()) const;
    // Parses a hive file. On a malformed line, returns false with a message naming the line;
    // data then holds what came before it.
    static bool parse(const QByteArray& text, HiveData& data, QString* error = nullptr);

    friend bool operator==(const HiveData& a, const HiveData& b);

private:
    static QString fold(const QString& name) { return name.toCaseFolded(); }
    // Index of the key at path, -1 when missing.
    int find(const QString& path) const;
    int createChild(int parent, const QString& name);
    void setValueAt(int at, const RegistryValue& value);
    // Indexes of the keys below (and including) top, in file order, with their depth.
    std::vector<std::pair<int, int>> preorder(int top) const;

    // Every key ever created; a removed key leaves its slot unused. A deque keeps the
    // addresses key() hands out valid while keys are added.
    std::deque<Key> m_keys;
};
