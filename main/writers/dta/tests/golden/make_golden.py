#!/usr/bin/env python3
"""Builds the expected DTA files of the writer tests from the record layout tables.

Independent of the C++ writer: every record is laid out here by position, field by field,
from the layout (segment numbers, widths, justification, fill) and the character table.
Run it from this folder to regenerate the .dta files; the tests compare byte for byte.
"""
from decimal import Decimal, ROUND_HALF_UP

KEEP = set(" !\"#$%&'()*+,-./0123456789:;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ")
FOLD = {}
for chars, to in [("ÀÁÂÃÅÆàáâãåæ", "A"), ("Ää", "AE"), ("Çç", "C"), ("ÈÉÊËèéêë", "E"),
                  ("ÌÍÎÏìíîï", "I"), ("Ññ", "N"), ("ÒÓÔÕòóôõ", "O"), ("Öö", "OE"),
                  ("ÙÚÛùúû", "U"), ("Üü", "UE"), ("Ýýÿ", "Y")]:
    for c in chars:
        FOLD[c] = to


def ecm6(text):
    out = []
    for c in text:
        if c in KEEP:
            out.append(c)
        elif "a" <= c <= "z":
            out.append(c.upper())
        elif c in FOLD:
            out.append(FOLD[c])
        else:
            out.append(" ")
    return "".join(out)


def left(value, width, fill=" "):
    """Left-justified: value then fill, cut to width, converted, cut again."""
    return ecm6((value + fill * width)[:width])[:width]


def right(value, width, fill="0"):
    return ecm6((fill * width + value)[-width:])[:width]


def date(d):
    """d is (yyyy, mm, dd) or None for the zero date."""
    return "      " if d is None else "%02d%02d%02d" % (d[0] % 100, d[1], d[2])


def amount(value, decimals, int_placeholders, width, sep=","):
    q = Decimal(value).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)
    text = ("%." + str(decimals) + "f") % q
    intpart, frac = text.split(".")
    return left(intpart + sep + frac, width)


def segment(number, *fields):
    body = "%02d" % number + "".join(fields)
    assert len(body) <= 128, (number, len(body))
    return body + " " * (128 - len(body))


def header(proc, ben_clearing, build, clearing, sender, seq, ttype, salary):
    h = ("000000" if proc is None else date(proc)) + left(ben_clearing, 12) + "00000" + \
        date(build) + left(clearing, 7) + left(sender, 5) + right(str(seq), 5) + \
        right(str(ttype), 3) + ("1" if salary else "0") + "0"
    assert len(h) == 51
    return h


def first_segment(hdr, order_id, txn, debit_account, valuta, currency, amt, n):
    decimals = 2 if currency == "CHF" else 3
    width = n + 1 + decimals  # (n-1) "#", "0", ".", decimals
    return segment(1, hdr, left(order_id, 5), right(str(txn), 11), left(debit_account, 24),
                   date(valuta), left(currency, 3), amount(amt, decimals, n, width))


def lines(values, width):
    return "".join(left(v, width) for v in values)


def blank4(values):
    return all(v.strip() == "" for v in values)


class File:
    def __init__(self, build, sender, order_id):
        self.build, self.sender, self.order_id = build, sender, order_id
        self.seq, self.total, self.data = 1, Decimal(0), ""

    def add(self, segments, amt, currency="CHF"):
        for s in segments:
            assert len(s) == 128
        self.data += "".join(segments)
        self.seq += 1
        # The total adds each amount as its record shows it.
        places = Decimal("0.01") if currency == "CHF" else Decimal("0.001")
        self.total += Decimal(amt).quantize(places, rounding=ROUND_HALF_UP)

    def ta826(self, p):
        hdr = header(p["due"], "", self.build, p["clearing"], self.sender, self.seq, 826,
                     p.get("salary", False))
        ref = p["ref"].replace(" ", "")
        if p["participant"].startswith("01"):
            reffield = right(ref, 27)
        else:
            reffield = right(ref, 15) + " " * 12
        self.add([
            first_segment(hdr, self.order_id, p["txn"], p["debit"], None, "CHF", p["amount"], 12),
            segment(2, lines(p["debitor"], 20), left(p["booking"], 16)),
            segment(3, "/C/", left(p["participant"], 9), lines(p["creditor"], 20), reffield,
                    left("", 5)),
        ], p["amount"])

    def ta827(self, p):
        hdr = header(p["due"], p.get("ben_clearing", ""), self.build, p["clearing"],
                     self.sender, self.seq, 827, p.get("salary", False))
        segs = [
            first_segment(hdr, self.order_id, p["txn"], p["debit"], None, p["currency"],
                          p["amount"], 12),
            segment(2, lines(p["debitor"], 24), left(p["booking"], 16)),
            segment(3, "/C/", left(p["account"], 27), lines(p["creditor"], 24)),
        ]
        if not blank4(p["message"]):
            segs.append(segment(4, lines(p["message"], 28)))
        if p.get("final_account", "") != "":
            segs.append(segment(5, "/C/", left(p["final_account"], 27),
                                lines(p["final"], 24)))
        self.add(segs, p["amount"], p["currency"])

    def ta830(self, p):
        hdr = header(None, p.get("ben_clearing", ""), self.build, p["clearing"], self.sender,
                     self.seq, 830, False)
        segs = [
            first_segment(hdr, self.order_id, p["txn"], p["debit"], p["valuta"], p["currency"],
                          p["amount"], 15),
            segment(2, " " * 12, lines(p["debitor"], 24), left(p["booking"], 16)),
            segment(3, left(p["account_type"], 1, "D"), "/C/", left(p["bank_account"], 21),
                    lines(p["bank"], 24)),
            segment(4, "/C/", left(p["account"], 21), lines(p["creditor"], 24)),
        ]
        if not blank4(p["message"]):
            segs.append(segment(5, lines(p["message"], 30)))
        if not blank4(p["instruction"]):
            segs.append(segment(6, lines(p["instruction"], 30)))
        self.add(segs, p["amount"], p["currency"])

    def ta832(self, p):
        hdr = header(None, p.get("ben_clearing", ""), self.build, p["clearing"], self.sender,
                     self.seq, 832, False)
        segs = [
            first_segment(hdr, self.order_id, p["txn"], p["debit"], p["valuta"], p["currency"],
                          p["amount"], 15),
            segment(2, " " * 12, lines(p["debitor"], 24), left(p["booking"], 16)),
            segment(3, "/C/", left(p["account"], 21), lines(p["creditor"], 24)),
        ]
        if not blank4(p["message"]):
            segs.append(segment(4, lines(p["message"], 30)))
        if not blank4(p["instruction"]):
            segs.append(segment(5, lines(p["instruction"], 30)))
        self.add(segs, p["amount"], p["currency"])

    def ta890(self):
        hdr = header(None, "", self.build, "", self.sender, self.seq, 890, False)
        q = self.total.quantize(Decimal("0.001"), rounding=ROUND_HALF_UP)
        self.data += segment(1, hdr, left(("%.3f" % q).replace(".", ","), 20))
        return self.data

    def save(self, name):
        data = self.ta890()
        assert len(data) % 128 == 0
        with open(name, "wb") as f:
            f.write(data.encode("ascii"))


BUILD = (2024, 3, 12)
DEBITOR = ["Muster AG", "Bahnhofstrasse 1", "", "8000 Zürich"]

# Domestic records: every segment combination, long names, umlauts and signs outside the table.
f = File(BUILD, "SEND1", "ORD01")
f.ta827(dict(txn=1, due=(2024, 3, 15), clearing="230", debit="230-12345.01", currency="CHF",
             amount="100", debitor=DEBITOR, booking="Strom",
             account="80-012345-6",
             creditor=["Elektrizitätswerk", "Postfach", "", "3000 Bern"],
             message=["", " ", "", ""]))
f.ta827(dict(txn=2, due=None, clearing="230", debit="230-12345.01", currency="CHF",
             amount="1234.5678", salary=True, debitor=DEBITOR, booking="Lohn März <2024>",
             ben_clearing="070070087", account="000000000000000000000000000",
             creditor=["Société Générale de Banque à Genève", "Rue du Rhône 8 @ étage ½",
                       "Case postale", "1204 Genève"],
             message=["Rechnung Nr. 4711 vom 1.3.2024 für Heizöl", "Straße [Büro]", "", ""],
             final_account="CH9300762011623852957",
             final=["Hänsli Müller-Öztürk", "Grüngasse 12", "", "8004 Zürich"]))
f.ta827(dict(txn=3, due=(2024, 12, 31), clearing="230", debit="230-12345.01", currency="CHF",
             amount="0.05", debitor=DEBITOR, booking="",
             account="", creditor=["Anna Weber", "Dorfstrasse 3", "", "8143 Stallikon"],
             message=["", "", "", ""],
             final_account="12345", final=["Fin", "", "", ""]))
f.save("domestic.dta")

# ESR payments: a participant beginning with "01" (27-digit reference) and a five-digit one.
f = File(BUILD, "SEND1", "ORD01")
f.ta826(dict(txn=1, due=(2024, 3, 15), clearing="700", debit="CH2300700110012345678",
             amount="200.25", debitor=DEBITOR, booking="Miete",
             participant="010123456",
             creditor=["Elektrizitätswerk Abt. Inkasso", "", "", "3000 Bern"],
             ref="21 00000 00003 13947 14300 09017"))
f.ta826(dict(txn=2, due=(2024, 3, 16), clearing="700", debit="CH2300700110012345678",
             amount="49.995", debitor=DEBITOR, booking="",
             participant="000012345", creditor=["Kabel AG", "", "", "8000 Zürich"],
             ref="1234567"))
f.save("esr.dta")

# Foreign payment and bank cheque: four-decimal amounts, other currencies, zero value date.
f = File(BUILD, "SEND1", "ORD01")
f.ta830(dict(txn=1, valuta=(2024, 4, 5), clearing="230", debit="CH4700230000123456789",
             currency="EUR", amount="999.9995", debitor=DEBITOR, booking="Invoice",
             account_type="", bank_account="", bank=["DEUTDEFF", "", "", ""],
             account="AT611904300234573201",
             creditor=["Lieferant GmbH", "Hauptstraße 1", "", "München"],
             message=["Invoice 4711", "", "", ""], instruction=["", "", "", ""]))
f.ta830(dict(txn=2, valuta=None, clearing="230", debit="CH4700230000123456789",
             currency="CHF", amount="123456789012.34", debitor=DEBITOR, booking="",
             account_type="D", bank_account="30-1234-5",
             bank=["Deutsche Bank AG", "Taunusanlage 12", "", "60325 Frankfurt am Main"],
             account="AT611904300234573201", creditor=["Lieferant GmbH", "", "", ""],
             message=["", "", "", ""], instruction=["Charges: OUR", "", "", "Urgent"]))
f.ta832(dict(txn=3, valuta=(2025, 1, 2), clearing="230", debit="CH4700230000123456789",
             currency="USD", amount="100", debitor=DEBITOR, booking="Cheque",
             account="US-123", creditor=["John Smith", "1 Main St", "", "10001 New York"],
             message=["For the rent", "", "", ""], instruction=["Send by courier", "", "", ""]))
f.ta832(dict(txn=4, valuta=(2025, 1, 3), clearing="230", debit="CH4700230000123456789",
             currency="CHF", amount="0.004", debitor=DEBITOR, booking="",
             account="", creditor=["Jane Doe", "", "", ""],
             message=["", "", "", ""], instruction=["", "", "", ""]))
f.save("foreign.dta")

# A file without payments: only the total record.
f = File(BUILD, "SEND1", "ORD01")
f.save("empty.dta")

# The order of the transfer test (fixture_dta.sql): records in the order of the debit bank's
# clearing number ("230" before "700"), then due date; values mapped from the payment rows.
MUSTER = ["Muster AG", "Bahnhofstrasse 1", "", "8001 Zürich"]
f = File((2024, 3, 12), "MUSTR", "ORD01")
# 103: domestic bank transfer, creditor account not 27 digits -> creditor bank's clearing.
f.ta827(dict(txn=1, due=(2024, 3, 20), clearing="230", debit="CH4700230000123456789",
             currency="CHF", amount="1234.57", salary=True, debitor=MUSTER, booking="Miete",
             ben_clearing="700", account="CH9300762011623852957",
             creditor=["Garage Zürichsee", "Seestrasse 5", "", "8800 Thalwil"],
             message=["Service", "", "", ""]))
# 104: foreign payment by SWIFT in EUR (foreign amount), place line "München" (ZIP 0).
f.ta830(dict(txn=2, valuta=(2024, 4, 5), clearing="230", debit="CH4700230000123456789",
             currency="EUR", amount="1000", debitor=MUSTER, booking="",
             account_type="A", bank_account="", bank=["DEUTDEFF", "", "", ""],
             account="AT611904300234573201",
             creditor=["Lieferant GmbH", "Hauptstraße 1", "", "München"],
             message=["Invoice 4711", "", "", ""], instruction=["Charges OUR", "", "", ""]))
# 105: bank cheque in CHF.
f.ta832(dict(txn=3, valuta=(2024, 4, 6), clearing="230", debit="CH4700230000123456789",
             currency="CHF", amount="45.5", debitor=MUSTER, booking="",
             account="", creditor=["Anna Weber", "Dorfstrasse 3", "", "8143 Stallikon"],
             message=["", "", "", ""], instruction=["", "", "", ""]))
# 106: postal payment instruction without booking text.
f.ta827(dict(txn=4, due=(2024, 3, 13), clearing="700", debit="CH2300700110012345678",
             currency="CHF", amount="60", debitor=MUSTER, booking="",
             account="", creditor=["Anna Weber", "Dorfstrasse 3", "", "8143 Stallikon"],
             message=["", "", "", ""]))
# 102: slip to a postal account (211): the account in full form.
f.ta827(dict(txn=5, due=(2024, 3, 14), clearing="700", debit="CH2300700110012345678",
             currency="CHF", amount="100", debitor=MUSTER, booking="Strom",
             account="80-000151-4",
             creditor=["Gemeinde Küsnacht", "Obere Dorfstrasse 12", "", "8700 Küsnacht ZH"],
             message=["Rechnung 17", "", "", ""]))
# 101: ESR slip with the beneficiary of the slip, participant 01-2345-1 -> 010023451.
f.ta826(dict(txn=6, due=(2024, 3, 15), clearing="700", debit="CH2300700110012345678",
             amount="200.25", debitor=MUSTER, booking="Strom", participant="010023451",
             creditor=["Elektrizitätswerk Abt. Inkasso", "", "", "3000 Bern"],
             ref="21 00000 00003 13947 14300 09017"))
# 108: slip to a bank account (212) with a 27-digit account of valid check digit.
f.ta827(dict(txn=7, due=(2024, 3, 16), clearing="700", debit="CH2300700110012345678",
             currency="CHF", amount="10.1", debitor=MUSTER, booking="",
             ben_clearing="070070057", account="000000000000000000123456786",
             creditor=["Kasse Ost", "", "", "9000 St. Gallen"], message=["", "", "", ""]))
# 109: slip through the bank's postal account (213): the bank is the beneficiary, the
# creditor the end beneficiary.
f.ta827(dict(txn=8, due=(2024, 3, 17), clearing="700", debit="CH2300700110012345678",
             currency="CHF", amount="20", debitor=MUSTER, booking="",
             account="80-000151-4",
             creditor=["Zürcher Kantonalbank", "Bahnhofstrasse 9", "", "8001 Zürich"],
             message=["", "", "", ""], final_account="CH9300762011623852957",
             final=["Garage Zürichsee", "Seestrasse 5", "", "8800 Thalwil"]))
f.save("transfer.dta")
