#!/usr/bin/env python3
"""Builds the expected EZAG files of the test fixture (ezag_fixture.sql) from the record
layouts, field by field, independently of the writer. Run it when the fixture changes:
    python3 make_golden.py
Fields: L = left-justified (value, then fill; a longer value loses its end),
R = right-justified (fill, then value; a longer value loses its beginning)."""

from decimal import Decimal, ROUND_HALF_UP
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def L(value, width, fill=" "):
    return (value + fill * width)[:width]


def R(value, width, fill):
    return (fill * width + value)[-width:]


def amount(value):
    cents = Decimal(value).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    return R(str(int(cents * 100)), 13, "0")


def location(zip_code, city):
    z = str(zip_code) + " " * 6 if 1000 <= zip_code <= 9999 else " " * 10
    return z + city.strip()


def split_zip_location(text):
    if text == "":
        return ""
    if len(text) >= 5 and text[:4].isdigit() and text[4] == " ":
        return text[:4] + " " * 6 + text[4:].strip()
    return " " * 10 + text


def pack_post(acc):
    return acc[:2] + ("000000" + acc[3:len(acc) - 2])[-6:] + acc[-1]


def pack_esr(p):
    return pack_post(p) if p.startswith("01") else ("0" * 9 + p)[-9:]


def block(name, addr2, addr1, zip_code, city):
    return L(name, 35) + L(addr2, 35) + L(addr1, 35) + L(location(zip_code, city), 35)


def lines(*four):
    return "".join(L(x, 35) for x in four)


# Fixture rows (ezag_fixture.sql), None for NULL.
BANKS = {
    10: dict(clearing="230", post="80-2-2", name="UBS Switzerland AG", a1="Bahnhofstrasse 45",
             a2="Postfach", zip=8001, city="  Zürich  ", swift="UBSWCHZH80A"),
    11: dict(clearing="8390", post="80-151-4", name="Bank Thalwil Genossenschaft",
             a1="Gotthardstrasse 6", a2="", zip=8800, city="Thalwil", swift="RAIFCH22XXX"),
    12: dict(clearing=None, post=None, name="Deutsche Bank AG", a1="Taunusanlage 12",
             a2="Tower B", zip=0, city="Frankfurt am Main", swift="DEUTDEFFXXX"),
    13: dict(clearing="41", post=None, name="Banque de Paris", a1="Rue de Rivoli 8",
             a2="Étage 3", zip=0, city="Paris", swift="BNPAFRPPXXX"),
}
DEBITORS = {
    10: dict(contract=10, acc="12-3456-0", name="Käserei Muster AG", a1="Dorfstrasse 1",
             a2="Postfach 12", zip=3000, city="Bern"),
    11: dict(contract=10, acc="30-98-9", name="Käserei Muster AG", a1="Dorfstrasse 1",
             a2="", zip=999, city="Bern"),
}
CREDITORS = {
    10: dict(bank=None, post="80-2-2", bankacc="", name="Elektrizitätswerk der Stadt Zürich-Oerlikon",
             a1="Postfach", a2="Abteilung Inkasso", zip=8050, city="Zürich"),
    11: dict(bank=None, post="01-12345-3", bankacc="", name="Gemeindewerke Küsnacht",
             a1="Obere Dorfstrasse 12", a2="", zip=8700, city="Küsnacht ZH"),
    12: dict(bank=10, post="", bankacc="CH9300762011623852957", name="Garage Zürichsee",
             a1="Seestrasse 5", a2="", zip=8800, city="Thalwil"),
    13: dict(bank=None, post="", bankacc="", name="Anna Weber", a1="Dorfstrasse 3", a2="",
             zip=8143, city="Stallikon"),
    14: dict(bank=12, post="DE-POST-77", bankacc="DE89370400440532013000", name="Lieferant GmbH",
             a1="Hauptstraße 1", a2="", zip=0, city="München"),
    15: dict(bank=11, post="", bankacc="CH4431999123000889012", name="Schreinerei Brändli",
             a1="Werkstrasse 9", a2="", zip=8800, city="Thalwil"),
    16: dict(bank=13, post="", bankacc="FR7630006000011234567890189",
             name="Société Générale des Eaux de la Région Parisienne", a1="Rue Lafayette 1", a2="",
             zip=0, city="Paris"),
    17: dict(bank=None, post="12347", bankacc="", name="Verein Ost", a1="", a2="", zip=9000,
             city="St. Gallen"),
}
BOOKING = {10: "Wasser Q1"}

ZERO_DATE = None  # the zero date: six blanks in the head


def P(pid, deb, cre, typ, sub, chf, fc=0, in_chf=True, cur="CHF", rcur="CHF", country="CH",
      ref="", comm=("", "", "", ""), ben1="", ben2="", salary=False, personal=False, bok=None):
    return dict(id=pid, deb=deb, cre=cre, type=typ, sub=sub, chf=chf, fc=fc, in_chf=in_chf,
                cur=cur, rcur=rcur, country=country, ref=ref, comm=comm, ben1=ben1, ben2=ben2,
                salary=salary, personal=personal, bok=bok)


# Order 10: sub-orders in SOD_Id order with their postal order numbers: 10 gets 01 (new row
# of contract 10 for 15.03.2024), 11 keeps its stored 05, 12 gets 02 (same contract and date).
ORDER10 = [
    dict(sod=10, number=1, due="240315", deb=10, cur="CHF", payments=[
        P(101, 10, 10, 1, 111, "100", comm=("Rechnung Nr. 4711", "Łódź ☃ €5", "", ""), salary=True),
        P(102, 10, 11, 2, 200, "250.50", ref="21 00000 00003 13947 14300 09017",
          ben1="Müller & Söhne"),
        P(103, 10, 12, 7, 207, "49.01", comm=("Service März", "", "", "")),
    ]),
    dict(sod=11, number=5, due=ZERO_DATE, deb=11, cur="CHF", payments=[
        P(104, 11, 13, 3, 103, "45.5", comm=("Geschenk", "", "", ""), ben1="Anna Weber-Meier",
          ben2="8143 Uetliberg", personal=True),
        P(105, 11, 14, 4, 141, "0", fc="1234.57", in_chf=None, cur="EUR", rcur="EUR",
          country="DE", comm=("Invoice 4711", "", "", "")),
    ]),
    dict(sod=12, number=2, due="240315", deb=10, cur="CHF", payments=[
        P(106, 10, 12, 6, 113, "12.3"),
        P(107, 10, 15, 1, 112, "1500", comm=("Lohn März", "", "", ""), salary=True),
        P(108, 10, 12, 7, 172, "0.05"),
        P(109, 10, 14, 4, 143, "500", fc="480", in_chf=True, cur="EUR", rcur="EUR", country="DE"),
        P(110, 10, 14, 4, 142, "80", fc="75.25", in_chf=False, cur="EUR", rcur="EUR", country="DE",
          comm=("Bestellung 9", "", "", "")),
        P(111, 10, 16, 4, 144, "999999.99", fc="950000", in_chf=True, cur="CHF", rcur="EUR",
          country="FR", comm=("Facture 2024-117", "", "", "")),
        P(112, 10, 17, 2, 200, "7.1", ref="123", ben1="Ignored", bok=10),
    ]),
]


def head(file_id, so, ttype, seq, salary):
    deb = pack_post(DEBITORS[so["deb"]]["acc"])
    due = so["due"] if so["due"] else " " * 6
    return (L(file_id, 3) + due + "00000" + "1" + R(deb, 9, "0") + R(deb, 9, "0") +
            R(str(so["number"]), 2, "0") + R(str(ttype), 2, "0") + R(str(seq), 6, "0") + "00" +
            ("1" if salary else "0") + "0000")


def record_type(p):
    t, s = p["type"], p["sub"]
    if t in (1, 6):
        return 27 if s == 112 else 22
    if t == 7:
        return 27
    if t == 2:
        return 28
    if t == 3:
        return 24
    if t == 4:
        return {143: 32, 142: 34, 141: 37, 144: 37}[s]
    raise ValueError(p)


def payment_record(so, p, seq):
    rt = record_type(p)
    cre = CREDITORS[p["cre"]]
    bnk = BANKS.get(cre["bank"]) if cre["bank"] else None
    deb = DEBITORS[p["deb"]]
    cre_block = block(cre["name"], cre["a2"], cre["a1"], cre["zip"], cre["city"])
    deb_block = block(deb["name"], deb["a2"], deb["a1"], deb["zip"], deb["city"])
    comm = lines(*p["comm"])
    if rt in (32, 34, 37):
        value = p["chf"] if p["in_chf"] else p["fc"]
    else:
        value = p["chf"]
    shown = Decimal(value).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    salary = p["salary"] if rt in (22, 27) else False
    r = head("036", so, rt, seq, salary)
    if rt == 22:
        to_cre = p["sub"] == 111
        r += "CHF" + amount(value) + " " + "CHF" + "CH"
        r += L(pack_post(cre["post"] if to_cre else bnk["post"]), 9, "0") + " " * 6
        r += L("" if to_cre else cre["bankacc"], 35)
        if to_cre:
            r += cre_block + " " * 140
        else:
            r += block(bnk["name"], bnk["a2"], bnk["a1"], bnk["zip"], bnk["city"]) + cre_block
        r += comm + " " * 4 + deb_block + " " * 14
    elif rt == 27:
        r += "CHF" + amount(value) + " " + "CHF" + "CH"
        if p["sub"] == 172:
            r += L(bnk["swift"], 15)
        else:
            r += "  " + L(bnk["clearing"], 6, "0") + " " * 7
        r += L(cre["bankacc"], 35)
        r += block(bnk["name"], bnk["a2"], bnk["a1"], bnk["zip"], bnk["city"]) + cre_block
        r += comm + " " * 4 + deb_block + " " * 14
    elif rt == 28:
        r += L(p["cur"], 3) + amount(value) + " " + "CHF" + "CH" + "  "
        r += L(pack_esr(cre["post"]), 9, "0") + R(p["ref"].replace(" ", ""), 27, "0")
        r += L(BOOKING[p["bok"]] if p["bok"] else p["ben1"], 35) + " " * 555
    elif rt == 24:
        r += L(p["cur"], 3) + amount(value) + " " + "CHF" + "CH" + " " * 49
        r += "1" if p["personal"] else " "
        r += cre_block + lines(p["ben1"], "", "", split_zip_location(p["ben2"]))
        r += comm + " " * 4 + deb_block + " " * 14
    else:
        r += L(p["cur"], 3) + amount(value) + " " + L(p["rcur"], 3) + L(p["country"], 2)
        if rt == 37:
            # A bank known by its BIC alone is named by it.
            code = bnk["swift"] if p["sub"] == 144 else (bnk["clearing"] or bnk["swift"] or "")
            r += L(code, 15)
        else:
            r += " " * 15
        r += {32: L(cre["post"], 35), 34: " " * 35, 37: L(cre["bankacc"], 35)}[rt]
        if rt == 37:
            line2 = bnk["a2"] if bnk["clearing"] is None else ""
            r += block(bnk["name"], line2, bnk["a1"], bnk["zip"], bnk["city"]) + cre_block
        else:
            r += cre_block + " " * 140
        r += comm + " " * 4 + deb_block + " " * 14
    return r, shown


def order_file(order, file_id, terminator):
    records = []
    first = True
    for so in order:
        records.append(head(file_id if first else "036", so, 0, 0, False) + " " * 650)
        first = False
        total = Decimal(0)
        seq = 1
        for p in so["payments"]:
            rec, shown = payment_record(so, p, seq)
            records.append(rec)
            total += shown
            seq += 1
        count = len(so["payments"])
        records.append(head("036", so, 97, seq, False) + L(so["cur"], 3) + R(str(count), 6, "0") +
                       amount(total) + "0" * 308 + " " * 320)
    for r in records:
        assert len(r) == 700, (len(r), r)
    return b"".join(r.encode("cp1252", errors="replace") + terminator for r in records)


def main():
    with open(os.path.join(HERE, "order10_default.ezag"), "wb") as f:
        f.write(order_file(ORDER10, "501", b"\r\n"))
    with open(os.path.join(HERE, "order10_036_noterminator.ezag"), "wb") as f:
        f.write(order_file(ORDER10, "036", b""))


if __name__ == "__main__":
    main()
