#!/usr/bin/env python3
"""Writes exporter/core/tests/data/CalendarDates.expected: for every day number 1-31 of every
month of a set of years (leap and common, the first and last the calendar knows, year 0), the
text m/d/yyyy and the date value Python's datetime gives it (days since 30 December 1899), or
"false" where datetime has no such day. Run by hand from the top of the tree when the set of
years changes; the build never runs it."""
from datetime import date
import pathlib

YEARS = [0, 1, 4, 99, 100, 1600, 1700, 1899, 1900, 1999, 2000, 2004, 2023, 2024, 2100, 9999]
EPOCH = date(1899, 12, 30)

lines = ["# m/d/yyyy<TAB>days since 30 December 1899, or false: written by",
         "# tools/data/calendardates/make_calendar_dates.py from Python's datetime."]
for year in YEARS:
    for month in range(1, 13):
        for day in range(1, 32):
            text = f"{month}/{day}/{year:04d}"
            try:
                value = str((date(year, month, day) - EPOCH).days)
            except ValueError:
                value = "false"
            lines.append(f"{text}\t{value}")
out = pathlib.Path("exporter/core/tests/data/CalendarDates.expected")
out.write_text("\n".join(lines) + "\n")
