/*
 * Completes the home folder by creating the data folder and two address files where they are
 * missing. The texts are put together from one list of language sections, so both files always
 * have the same four. A file is written only if nothing exists at its path, which keeps addresses
 * already filled in. Failures do not stop the run: they are collected, logged and returned
 * together.
 */
#include "HomeFolderSetup.h"

#include "HomeFolder.h"
#include "MLog.h"
#include "UserFileWriter.h"

#include <QDir>
#include <QFileInfo>

namespace HomeFolderSetup {

namespace {

// The sections of the four languages ("<language>URL").
const char* const kLanguageSections[] = {"7URL", "12URL", "16URL", "9URL"};

// The postal bank's address per contract type; the installation fills in the addresses.
QByteArray urlPostContent() {
    QByteArray text = "; The postal bank's e-banking address per contract type (LIGHT: private,\n"
                      "; PROFESSIONAL: business), in the section of the program's language\n"
                      "; (7URL German, 12URL French, 16URL Italian, 9URL English).\n";
    for (const char* section : kLanguageSections)
        text += QByteArray("\n[") + section + "]\nLIGHT=\nPROFESSIONAL=\n";
    return text;
}

// The banks' e-banking services to choose from, one line "name=address" each.
QByteArray urlListContent() {
    QByteArray text = "; E-banking services to choose a bank's address from, one line\n"
                      "; \"name=address\" each, in the section of the program's language\n"
                      "; (7URL German, 12URL French, 16URL Italian, 9URL English).\n";
    for (const char* section : kLanguageSections)
        text += QByteArray("\n[") + section + "]\n";
    return text;
}

// Each step runs only if the one before it succeeded, so the error text belongs to the step that
// failed. On success the caller's text is left as it was.
bool writeNew(const QString& path, const QByteArray& content, QString& why) {
    UserFileWriter file;
    if (!file.open(path) || !file.write(content) || !file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QStringList PrepareHomeFolder() {
    QStringList problems;
    const QString data = HomeFolder::file(QStringLiteral("Data"));
    // A plain file of that name is no folder either: creating the folder then fails and is
    // reported.
    if (!QFileInfo(data).isDir() && !QDir().mkpath(data))
        problems << QStringLiteral("Cannot create the folder ") + data;
    const std::pair<const char*, QByteArray> files[] = {{"URLPOST.INI", urlPostContent()},
                                                        {"URLLIST.INI", urlListContent()}};
    for (const auto& [name, content] : files) {
        const QString path = HomeFolder::file(QString::fromLatin1(name));
        QString why;
        if (!QFileInfo::exists(path) && !writeNew(path, content, why))
            problems << QStringLiteral("Cannot create ") + path + QStringLiteral(": ") + why;
    }
    for (const QString& problem : problems)
        MLog::WriteLog(problem);
    return problems;
}

} // namespace HomeFolderSetup
