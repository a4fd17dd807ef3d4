#pragma once
// A component for the tests of the component runtime: a counter with a property, a method,
// an indexed property and an event whose argument the receiver may change.

#include <QObject>
#include <QStringList>

class TestCounter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count WRITE setCount)
    Q_PROPERTY(QString Name READ Name)
public:
    explicit TestCounter(QObject* parent = nullptr) : QObject(parent) {}
    int Count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    QString Name() const { return QStringLiteral("counter"); }

    // Adds and raises Changed; the receiver may correct the new count.
    Q_INVOKABLE int Add(int amount);
    Q_INVOKABLE QString Item(int index) const { return m_items.value(index); }
    Q_INVOKABLE void setItem(int index, const QString& value);

signals:
    void Changed(int& NewCount);

private:
    int m_count = 0;
    QStringList m_items{QString(), QString(), QString()};
};
