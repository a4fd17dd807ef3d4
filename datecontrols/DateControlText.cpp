#include "DateControlText.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>

namespace DateControlText {
namespace {

int g_language = 0; // 0: not set, follow the locale
MessageHandler g_handler;

QString unescape(const QString& field) {
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == u'\\' && i + 1 < field.size()) {
            const QChar next = field[++i];
            out += next == u'n'   ? QChar(u'\n')
                   : next == u'r' ? QChar(u'\r')
                   : next == u't' ? QChar(u'\t')
                                  : next;
        } else {
            out += field[i];
        }
    }
    return out;
}

// number -> texts in the column order German, French, Italian, English
const QHash<int, QStringList>& table() {
    static const QHash<int, QStringList> rows = [] {
        QHash<int, QStringList> result;
        QFile file(QStringLiteral(":/bwdate6/strings.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& raw : lines) {
            QString line = raw;
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'\t');
            bool ok = false;
            const int number = fields.value(0).toInt(&ok);
            if (!ok)
                continue;
            QStringList texts;
            for (int i = 1; i <= 4; ++i)
                texts << unescape(fields.value(i));
            result.insert(number, texts);
        }
        return result;
    }();
    return rows;
}

int column(int language) {
    switch (language) {
    case 12:
        return 1;
    case 16:
        return 2;
    case 9:
        return 3;
    default:
        return 0;
    }
}

int languageOfLocale() {
    switch (QLocale().language()) {
    case QLocale::German:
        return 7;
    case QLocale::French:
        return 12;
    case QLocale::Italian:
        return 16;
    default:
        return 9;
    }
}

} // namespace

void SetLanguage(int languageCode) {
    g_language = (languageCode == 12 || languageCode == 16 || languageCode == 9) ? languageCode : 7;
}

int GetLanguage() {
    return g_language != 0 ? g_language : languageOfLocale();
}

QString text(int number, const QString& arg1, const QString& arg2) {
    QString result = table().value(number).value(column(GetLanguage()));
    if (!arg1.isNull() || !arg2.isNull()) {
        // One pass, so an inserted value is never searched for the other placeholder.
        QString out;
        for (int i = 0; i < result.size(); ++i) {
            if (result[i] == u'%' && i + 1 < result.size() &&
                (result[i + 1] == u'1' || result[i + 1] == u'2')) {
                out += result[i + 1] == u'1' ? arg1 : arg2;
                ++i;
            } else {
                out += result[i];
            }
        }
        result = out;
    }
    return result;
}

MessageHandler setMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

void showCriticalMessage(const QString& prompt, const QString& title) {
    if (g_handler) {
        g_handler(prompt, title);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, prompt, QMessageBox::Ok);
    box.exec();
}

} // namespace DateControlText
