#pragma once
// The log of one library or plug-in: "<name>.log" in the home folder, one line per entry in the
// program log's form (date, time, a blank, the text; CR LF), written only while switched on.
// A failure to write loses that entry and nothing else.

#include <QString>

class ModuleLog {
public:
    explicit ModuleLog(const QString& name);

    void SetLogging(bool on) { m_on = on; }
    bool IsLogging() const { return m_on; }
    void WriteLog(const QString& text) const;
    QString path() const;

private:
    QString m_name;
    bool m_on = false;
};
