#include "BoxRule.h"

#include "DbResources.h"
#include "FileText.h"
#include "modCheck.h"

#include <QHash>
#include <QRegularExpression>

namespace BoxRule {

namespace {

const QHash<QString, int>& columnWidths() {
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> out;
        static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+TEXT\\((\\d+)\\)"),
                                               QRegularExpression::MultilineOption);
        auto it = column.globalMatch(DbResources::schemaSql());
        while (it.hasNext()) {
            const auto m = it.next();
            const QString name = m.captured(1);
            const int width = m.captured(2).toInt();
            const auto found = out.constFind(name);
            if (found == out.constEnd() || *found > width)
                out.insert(name, width);
        }
        return out;
    }();
    return widths;
}

// The part of a column name after its table prefix ("CRE_PostAccountNr" gives "PostAccountNr").
QString fieldOf(const QString& column) {
    const qsizetype bar = column.indexOf(u'_');
    return bar < 0 ? column : column.mid(bar + 1);
}

bool endsWithAny(const QString& text, std::initializer_list<const char*> ends) {
    for (const char* end : ends)
        if (text.endsWith(QLatin1String(end)))
            return true;
    return false;
}

} // namespace

int ColumnWidth(const QString& vstrColumn) {
    return columnWidths().value(vstrColumn, 0);
}

Kind KindOfColumn(const QString& vstrColumn) {
    const QString field = fieldOf(vstrColumn);
    if (field == QLatin1String("ClearingNr"))
        return Kind::Digits;
    if (field == QLatin1String("ReferenceNr"))
        return Kind::DigitGroups;
    if (endsWithAny(field, {"AccountNr", "IBAN"}))
        return Kind::Account;
    if (field == QLatin1String("SWIFT"))
        return Kind::Code;
    return Kind::Text;
}

QString ColumnOfBoxName(const QString& vstrObjectName) {
    // A control's name is its kind in small letters ("txt", "cbos"), then the column.
    qsizetype start = 0;
    while (start < vstrObjectName.size() && vstrObjectName.at(start).isLower())
        ++start;
    const QString column = vstrObjectName.mid(start);
    return ColumnWidth(column) > 0 ? column : QString();
}

int16_t NameIdOfColumn(const QString& vstrColumn) {
    const QString field = fieldOf(vstrColumn);
    // A slip holds two names, the beneficiary's and the bank's: a message tells them apart.
    // (The bank block holds the creditor's name too: a payment to a postal account.)
    if (field == QLatin1String("Name")) {
        if (vstrColumn.startsWith(QLatin1String("BNK_")) ||
            vstrColumn.startsWith(QLatin1String("BNKCRE_")))
            return 21724;
        if (vstrColumn.startsWith(QLatin1String("CRE_")))
            return 21723;
        return 21710;
    }
    if (field.startsWith(QLatin1String("Address")))
        return 21711;
    if (field == QLatin1String("Location") || field == QLatin1String("City") ||
        field == QLatin1String("ZIP"))
        return 21712;
    if (field.startsWith(QLatin1String("Communication")))
        return 21713;
    if (field.startsWith(QLatin1String("Instruction")))
        return 21714;
    if (field.startsWith(QLatin1String("Beneficiary")))
        return 21715;
    if (field == QLatin1String("Text"))
        return 21716;
    if (field == QLatin1String("SWIFT"))
        return 20034;
    if (field == QLatin1String("ClearingNr"))
        return 20023;
    if (field == QLatin1String("PostAccountNr"))
        return 20036;
    if (field == QLatin1String("ReferenceNr"))
        return 20021;
    if (field.startsWith(QLatin1String("Amount")))
        return 20022;
    if (endsWithAny(field, {"AccountNr", "IBAN"}))
        return 20020;
    return 0;
}

QString CodeWithoutLabel(const QString& vstrText) {
    QString code;
    if (modCheck::BankCodeLabel(vstrText, &code) != modCheck::BankCodeKind::BIC)
        return QString();
    return modCheck::PlainBIC(code);
}

QString StoredForm(Kind kind, const QString& vstrText) {
    if (kind == Kind::Code) {
        // A BIC box holds the BIC, never the word printed before it ("BIC BNPAFRPP"). A word
        // that names no BIC yet ("BANK COBA" on the way to "BANK COBADEFF", "SORT 601613") stays
        // set apart from the code after it, which is never joined to it into another code.
        QString code;
        switch (modCheck::BankCodeLabel(vstrText, &code)) {
        case modCheck::BankCodeKind::BIC:
            return modCheck::PlainBIC(code);
        case modCheck::BankCodeKind::National:
            return modCheck::PlainBIC(vstrText.left(vstrText.size() - code.size())) +
                   QLatin1Char(' ') + modCheck::PlainBIC(code);
        case modCheck::BankCodeKind::Unnamed:
            break;
        }
        return modCheck::PlainBIC(vstrText);
    }
    return kind == Kind::BankCode ? modCheck::StoredBankCode(vstrText) : vstrText;
}

Finding Check(const QString& vstrText, const Spec& givenSpec) {
    Finding f;
    // A bank's code is judged as a BIC when it is one, else as any text.
    Spec spec = givenSpec;
    if (spec.kind == Kind::BankCode)
        spec.kind = modCheck::BankCodeIsBIC(vstrText) ? Kind::Code : Kind::Text;
    // An account, a BIC or a reference is judged as it is stored: the blanks a document or a web
    // page puts between its groups (modCheck::IsGroupBlank) are plain blanks there, or none.
    const bool blankless = spec.kind == Kind::Account || spec.kind == Kind::Code;
    const bool grouped = blankless || spec.kind == Kind::DigitGroups;
    // A bank's code that is a BIC is judged as stored, without the word that names it.
    const bool namedBIC = givenSpec.kind == Kind::BankCode && spec.kind == Kind::Code;
    const QString judged = namedBIC  ? modCheck::StoredBankCode(vstrText)
                           : grouped ? modCheck::PlainGroupBlanks(vstrText)
                                     : vstrText;
    // A number is digits only: that says more of "４７" than that a file cannot carry it.
    if (spec.kind == Kind::Digits || spec.kind == Kind::DigitGroups) {
        const bool groups = spec.kind == Kind::DigitGroups;
        qsizetype first = 0;
        qsizetype last = judged.size();
        while (first < last && judged.at(first) == u' ')
            ++first;
        while (last > first && judged.at(last - 1) == u' ')
            --last;
        QString number = judged.mid(first, last - first);
        if (groups)
            number.remove(u' ');
        // A character outside Latin-1 becomes '?' and is no digit either.
        if (!number.isEmpty() && !FileText::IsDigits(number.toLatin1())) {
            f.fault = Fault::NotDigit;
            for (qsizetype i = first; i < last && f.position < 0; ++i) {
                const QChar c = judged.at(i);
                if (!(groups && c == u' ') && (c < u'0' || c > u'9'))
                    f.position = i;
            }
            return f;
        }
    }
    const qsizetype bad = FileText::FindUncarriedCharacter(judged);
    if (bad >= 0) {
        f.fault = Fault::Character;
        f.position = bad;
        return f;
    }
    // An account or a BIC is stored without the blanks between its groups; a BIC's box holds it
    // so too.
    QString stored = blankless ? modCheck::WithoutGroupBlanks(judged.trimmed()) : judged;
    QString held = spec.kind == Kind::Code ? stored : vstrText;
    // A code that a word names ("SWIFT: DEUTDEFF500", "IFSC SBIN0005943") counts its own
    // characters, not the word's: the box holds the code and its word, the column the code
    // alone where both do not fit (modCheck::StoredBankCode), and a code still being typed after
    // its word is judged the same way.
    if (givenSpec.kind == Kind::Code || givenSpec.kind == Kind::BankCode) {
        QString code;
        const modCheck::BankCodeKind label = modCheck::BankCodeLabel(vstrText, &code);
        if (label == modCheck::BankCodeKind::BIC || spec.kind == Kind::Code) {
            if (label != modCheck::BankCodeKind::Unnamed)
                stored = held = modCheck::PlainBIC(code);
        } else if (label == modCheck::BankCodeKind::National) {
            held = code.trimmed();
            stored = modCheck::StoredBankCode(judged.trimmed());
        }
    }
    if (spec.boxLength > 0 && held.size() > spec.boxLength) {
        f.fault = Fault::TooLong;
        f.limit = spec.boxLength;
        f.length = held.size();
        return f;
    }
    if (spec.columnWidth > 0 && stored.size() > spec.columnWidth) {
        f.fault = Fault::TooLong;
        f.limit = spec.columnWidth;
        f.length = stored.size();
    }
    return f;
}

QString PastedText(const QString& vstrClip) {
    if (vstrClip.endsWith(QLatin1String("\r\n")))
        return vstrClip.chopped(2);
    if (vstrClip.endsWith(u'\n') || vstrClip.endsWith(u'\r'))
        return vstrClip.chopped(1);
    return vstrClip;
}

QString DescribeCharacter(const QString& vstrText, qsizetype vlngPosition,
                          const QString& visibleForm, const QString& invisibleForm) {
    if (vlngPosition < 0 || vlngPosition >= vstrText.size())
        return QString();
    char32_t code = vstrText.at(vlngPosition).unicode();
    QString shown = vstrText.mid(vlngPosition, 1);
    if (QChar::isHighSurrogate(code) && vlngPosition + 1 < vstrText.size() &&
        vstrText.at(vlngPosition + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(vstrText.at(vlngPosition), vstrText.at(vlngPosition + 1));
        shown = vstrText.mid(vlngPosition, 2);
    }
    const QString number = QStringLiteral("U+%1")
                               .arg(uint(code), code > 0xFFFF ? 5 : 4, 16, QLatin1Char('0'))
                               .toUpper();
    const bool visible = QChar::isPrint(code) && QChar::category(code) != QChar::Other_Format &&
                         !QChar::isSpace(code);
    return visible ? QString(visibleForm)
                         .replace(QLatin1String("%1"), shown)
                         .replace(QLatin1String("%2"), number)
                   : QString(invisibleForm).replace(QLatin1String("%1"), number);
}

} // namespace BoxRule
