#pragma once
// The rows of a client list (name and description), read at once from a clients query; each
// row keeps its CLI_Id. Used by the client choice and the combined login window.

#include <QStandardItemModel>

class clsDatabase;

class ClientListModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit ClientListModel(QObject* parent = nullptr);

    // Replaces the rows with the query's CLI_Name and CLI_Description. Raises AppError with
    // the database's error when the query cannot be opened.
    void load(clsDatabase& db, const QString& vstrSql);
    long clientId(int row) const;
    QString clientName(int row) const;
    QString clientDescription(int row) const;
    // -1 when no row has that client.
    int rowOfClient(long vlngClientId) const;
};
