#pragma once
// The body of an HTTP request in the multipart/form-data layout, built from form fields any of
// which may carry a file name, with a random boundary that occurs in none of the values. The
// caller sends Data with the header "Content-Type: multipart/form-data; boundary=" Boundary.
//
// Names and file names go into the part headers as they are, so one holding a double quote,
// CR or LF (which would end the header or start another) is refused when it is added.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class CMultipart_FormData : public QObject {
    Q_OBJECT
public:
    // A number from 0 (inclusive) to 1 (exclusive); the default draws from the system.
    using Random = std::function<double()>;
    explicit CMultipart_FormData(QObject* parent = nullptr);

    Q_INVOKABLE QString Data() const { return m_data; }
    Q_INVOKABLE QString Boundary() const { return m_boundary; }
    // Raises AppError 5 for a name or file name holding '"', CR or LF.
    Q_INVOKABLE void Add(const QString& vstrField, const QString& vstrData,
                         const QString& vstrFilename = QString());
    Q_INVOKABLE void Reset();
    // 0 when the body was built; 1 when ten boundaries drawn all occur in some value (the
    // body is then empty).
    Q_INVOKABLE qint32 Encode();

    void setRandom(Random random) { m_random = std::move(random); }

private:
    QChar RandomChar();
    bool BuildBody();

    QStringList m_values;
    QStringList m_fields;
    QStringList m_fileNames;
    QString m_data;
    QString m_boundary;
    Random m_random;
};
