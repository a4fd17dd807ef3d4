#pragma once
// A session of the engine, as DAO's Workspace: the databases opened in it and one transaction
// scope shared by everything attached to it (the main program and its plug-ins).
// Nested BeginTrans are savepoints: rolling back an inner level undoes only its work.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class FileLock;
class JetDatabase;

class JetWorkspace : public std::enable_shared_from_this<JetWorkspace> {
public:
    JetWorkspace(const QString& name, const QString& userName);
    ~JetWorkspace();
    JetWorkspace(const JetWorkspace&) = delete;
    JetWorkspace& operator=(const JetWorkspace&) = delete;

    QString Name() const { return m_name; }
    QString UserName() const { return m_user; }

    // Missing file 3024, not a database 3343, held exclusively elsewhere 3356. hold: the lock
    // the compaction of that database kept (JetEngine::CompactDatabaseInPlace), taken over.
    std::shared_ptr<JetDatabase> OpenDatabase(const QString& path, bool exclusive = false,
                                              bool readOnly = false, FileLock* hold = nullptr);
    QList<std::shared_ptr<JetDatabase>> Databases() const;
    // Databases(index); 3265 for a bad index.
    std::shared_ptr<JetDatabase> Database(int index) const;

    void BeginTrans();
    void CommitTrans(int options = 0);
    void Rollback();
    int TransactionLevel() const { return m_depth; }

    // Closes every database (rolling back an open transaction).
    void Close();
    bool IsOpen() const { return m_open; }

private:
    friend class JetDatabase;
    void forgetDatabase(JetDatabase* db);
    void checkLost();

    QString m_name;
    QString m_user;
    bool m_open = true;
    int m_depth = 0;
    std::vector<std::shared_ptr<JetDatabase>> m_databases;
};
