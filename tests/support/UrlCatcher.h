#pragma once
// Takes the addresses the program hands to the desktop (help pages, web pages) instead of
// a browser starting, for the given schemes, while it lives.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes = {QStringLiteral("file")});
    ~UrlCatcher() override;

    QList<QUrl> urls;
    // The local files of the addresses taken, in their order.
    QStringList files() const;

public slots:
    void take(const QUrl& url);

private:
    QStringList m_schemes;
};
