#!/usr/bin/env python3
"""Writes the Swiss banks and postal codes script of a new installation from the program's own
copies of the bank clearing master and the postal code directory (data/ch-banks.csv,
data/ch-zip.csv), and the master's clearing numbers one a line.

usage: gen_swissdata.py OUTPUT.sql [DATA_DIR [CLEARING.txt]]
"""
import csv
import os
import sys

# Field widths of the Banks and ZIP tables.
NAME_WIDTH = 50
ADDRESS_WIDTH = 50
CITY_WIDTH = 50


def sql_text(value, width=None):
    value = value.strip()
    if width is not None:
        value = value[:width].rstrip()
    return "'" + value.replace("'", "''") + "'"


def bank_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            zip_code = row["zip"].strip()
            city = row["city"].strip()
            if row["country_prefix"].strip():
                # A foreign member of the clearing: its postal code is no Swiss one, so it goes
                # in front of the place and the numeric code stays 0.
                city = (zip_code + " " + city).strip()
                zip_code = "0"
            number = int(zip_code) if zip_code.isdigit() and int(zip_code) <= 32767 else 0
            yield "(%s, '', %s, %s, %s, %d, %s, %s, 0, 0)" % (
                sql_text(row["clearing"]),
                sql_text(row["name"], NAME_WIDTH),
                sql_text(row["post_box"], ADDRESS_WIDTH),
                sql_text(row["street"], ADDRESS_WIDTH),
                number,
                sql_text(city, CITY_WIDTH),
                sql_text(row["swift"], 11),
            )


def clearing_numbers(path):
    with open(path, encoding="utf-8", newline="") as f:
        numbers = sorted({row["clearing"].strip() for row in csv.DictReader(f)})
    # An order file fills the clearing number with zeros to six places; the reader tells the
    # number by its stem, so no two may share one.
    stems = {}
    for number in numbers:
        if not number.isdigit() or not 3 <= len(number) <= 5:
            sys.exit("clearing number %r is not of 3 to 5 digits" % number)
        other = stems.setdefault(number.rstrip("0"), number)
        if other != number:
            sys.exit("clearing numbers %s and %s differ only in trailing zeros" % (other, number))
    return numbers


def zip_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            yield "(%s, %s)" % (sql_text(row["zip"], 5), sql_text(row["place"], CITY_WIDTH))


def chunks(rows, size=500):
    batch = []
    for row in rows:
        batch.append(row)
        if len(batch) == size:
            yield batch
            batch = []
    if batch:
        yield batch


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    data_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "data")
    # Checked before anything is written: a failed check leaves no script behind.
    numbers = clearing_numbers(os.path.join(data_dir, "ch-banks.csv"))
    out = ["-- Swiss banks and postal codes of a new installation (generated)."]
    for batch in chunks(bank_rows(os.path.join(data_dir, "ch-banks.csv"))):
        out.append("INSERT INTO Banks (BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, "
                   "BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES\n"
                   + ",\n".join(batch) + ";")
    for batch in chunks(zip_rows(os.path.join(data_dir, "ch-zip.csv"))):
        out.append("INSERT INTO ZIP (ZIP_ZIP, ZIP_City) VALUES\n" + ",\n".join(batch) + ";")
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    if len(sys.argv) > 3:
        with open(sys.argv[3], "w", encoding="ascii") as f:
            f.write("".join(n + "\n" for n in numbers))


if __name__ == "__main__":
    main()
