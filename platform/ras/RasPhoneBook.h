#pragma once
// What the dial-up layer knows of the machine's dial-up entries: for each entry the commands
// that bring its line up, take it down and tell whether it is up, and the user's stored
// credentials. The program supplies it from its settings; tests may supply their own.

#include <QString>
#include <QStringList>
#include <optional>

struct RasEntry {
    QString name;
    // Empty: nothing is dialled for this entry, the network counts as up.
    QString connectProgram;
    QStringList connectArguments;
    // Empty: hanging up a connected entry only forgets it.
    QString disconnectProgram;
    QStringList disconnectArguments;
    // Empty: the entry counts as up only while this process keeps it connected.
    QString statusProgram;
    QStringList statusArguments;
};

struct RasCredentials {
    QString user;
    QString password;
    QString domain;
};

class RasPhoneBook {
public:
    virtual ~RasPhoneBook() = default;
    // The names of the dial-up entries, in the order they are listed.
    virtual QStringList entryNames() const = 0;
    // nullopt for a name that is no entry.
    virtual std::optional<RasEntry> entry(const QString& name) const = 0;
    virtual RasCredentials credentials(const QString& name) const = 0;
};
