#pragma once
// A phone book held in memory for the layer's own tests.

#include "RasPhoneBook.h"

#include <QMap>

class MemoryPhoneBook : public RasPhoneBook {
public:
    QStringList entryNames() const override { return m_entries.keys(); }
    std::optional<RasEntry> entry(const QString& name) const override {
        if (!m_entries.contains(name))
            return std::nullopt;
        return m_entries.value(name);
    }
    RasCredentials credentials(const QString& name) const override {
        return m_credentials.value(name);
    }

    QMap<QString, RasEntry> m_entries;
    QMap<QString, RasCredentials> m_credentials;
};
