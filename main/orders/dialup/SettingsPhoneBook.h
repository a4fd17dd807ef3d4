#pragma once
// The dial-up entries of this machine, from the settings below the dial-up registry root:
//
//   machine  <root>DialUpEntries\<entry>   "Connect Command", "Connect Arguments",
//                                           "Disconnect Command", "Disconnect Arguments",
//                                           "Status Command", "Status Arguments"
//   user     <root>DialUpEntries\<entry>   "UserName", "Password", "Domain"
//
// Commands are program paths, run without a shell; arguments are split as a command line
// would be (quotes group, nothing is expanded). An entry without a connect command needs no
// dialling. The stored password is kept scrambled (the password scrambler's stored form,
// each character's code in two hex digits), as the program keeps its database credentials;
// the settings file's owner-only access is what protects it.

#include "RasPhoneBook.h"

class SettingsPhoneBook : public RasPhoneBook {
public:
    // An empty root is the program's own tree.
    explicit SettingsPhoneBook(const QString& vstrRegistryRoot = QString());

    QStringList entryNames() const override;
    std::optional<RasEntry> entry(const QString& name) const override;
    RasCredentials credentials(const QString& name) const override;

    // Stores the user's credentials for an entry; False when they cannot be written or the
    // password holds a character the scrambled form cannot keep.
    bool SetStoredCredentials(const QString& vstrEntry, const RasCredentials& credentials) const;

    static QString ScrambledPassword(const QString& plain);
    // nullopt when the text is no scrambled form.
    static std::optional<QString> PlainPassword(const QString& stored);

private:
    QString m_root;
};
