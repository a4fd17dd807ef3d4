#pragma once
// A fresh home folder for one test: QUILLORA_HOME points into a temporary directory for the
// lifetime of the object; afterwards to the home made before it that is still there, or as it
// was before the first.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
