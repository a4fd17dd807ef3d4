#pragma once
// French puts a space before the two-part marks ":", ";", "!" and "?" ("Mode de paiement :",
// "Voulez-vous continuer ?"). A mark inside a word ("https://", "%1:%2", "10:30") is no
// punctuation and needs none.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace frenchtypography {

// The marks of a French text that close a phrase right after a word, each with the text before
// it. With noBreak the space must be one a line cannot break at (no-break or narrow no-break),
// as on a page a browser fills line by line.
inline QStringList Faults(const QString& french, bool noBreak = false) {
    QStringList faults;
    for (qsizetype k = 1; k < french.size(); ++k) {
        if (!QStringLiteral(":;!?").contains(french[k]))
            continue;
        const bool endsPhrase = k + 1 == french.size() || french[k + 1].isSpace() ||
                                QStringLiteral(")»\"'\x1f:;!?").contains(french[k + 1]);
        const QChar before = french[k - 1];
        // "&?" is a caption with its mnemonic, not a sentence.
        if (!endsPhrase || QStringLiteral(":;!?(&").contains(before))
            continue;
        const bool spaced =
            noBreak ? (before == QChar(0x00A0) || before == QChar(0x202F)) : before.isSpace();
        if (!spaced)
            faults << french.mid(qMax<qsizetype>(0, k - 30), qMin<qsizetype>(k, 30) + 1);
    }
    return faults;
}

// The text of a help page as its reader sees it: tags and comments left out, entities read.
// Program text in <code> and the "?" menu's name ("<i>?</i>") stand for words, not marks.
inline QString PageText(QString html) {
    static const QRegularExpression code(QStringLiteral("<code>.*?</code>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression menu(QStringLiteral("<(b|i)>\\?"));
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression number(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    html.replace(code, QStringLiteral("code"));
    html.replace(menu, QStringLiteral("menu"));
    html.remove(comment);
    html.remove(tag);
    html.replace(QLatin1String("&nbsp;"), QString(QChar(0x00A0)));
    html.replace(QLatin1String("&lt;"), QStringLiteral("<"));
    html.replace(QLatin1String("&gt;"), QStringLiteral(">"));
    html.replace(QLatin1String("&quot;"), QStringLiteral("\""));
    QString text;
    qsizetype from = 0;
    for (auto it = number.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text += html.mid(from, m.capturedStart() - from);
        text += QChar(char16_t(m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16)));
        from = m.capturedEnd();
    }
    text += html.mid(from);
    return text.replace(QLatin1String("&amp;"), QStringLiteral("&"));
}

} // namespace frenchtypography
